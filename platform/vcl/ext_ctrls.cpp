/*
 * Implements the picture and bitmap holders, the panel, bevel, image and timer, with the property
 * tables that publish them. A picture keeps a class name and the graphic file's raw bytes without
 * decoding them; loading, streaming and copying end in SetData, whose OnChange makes the owning
 * TImage hand the bytes to its peer. The panel and image setters store the value first and tell
 * the peer only if there is one; InitializePeer sends the stored values when the peer comes. Each
 * timer setter that changes something ends in UpdateTimer, which alone creates, stops and starts
 * the timer's peer.
 */
#include "platform/vcl/ext_ctrls.h"

#include "platform/gui/gui_loader.h"
#include "platform/vcl/application.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/public_methods.h"

namespace vcl {

VCL_ENUM_TYPE_INFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
VCL_ENUM_TYPE_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                   "bsSpacer")
VCL_ENUM_TYPE_INFO(TBevelStyle, "bsLowered", "bsRaised")

// ---- TPicture

namespace {

// The graphics whose streamed data is the file's size, then the file; the others' (PNG
// images, and classes the library does not know) is kept as it is.
bool sizePrefixed(std::string_view graphicClass) {
  for (std::string_view name : {"TBitmap", "TIcon", "TJPEGImage", "TMetafile"})
    if (rtl::sameName(graphicClass, name)) return true;
  return false;
}

// A graphic's own data: EReadError when its size says more than there is.
std::string readGraphic(std::string_view graphicClass, std::string_view data) {
  // Without a size prefix there is nothing to check: all that is left in the stream is the
  // graphic.
  if (!sizePrefixed(graphicClass)) return std::string(data);
  if (data.size() < 4) raiseReadError();
  // Unsigned, so that bytes of 0x80 and above are not sign-extended. The lowest byte comes first:
  // 10 02 00 00 (hex) is 16 + 2 * 256 = 528.
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  const uint32_t size = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  // The length test above keeps this subtraction from wrapping round. With 12 bytes of data, 8
  // follow the prefix: a size of 9 is an error, a size of 5 takes 5 bytes and ignores the other 3.
  if (size > data.size() - 4) raiseReadError();
  return std::string(data.substr(4, size));
}

// Writes what readGraphic takes apart. The prefix depends on the class name alone, so both sides
// must be given the same name.
void writeGraphic(TStream& stream, std::string_view graphicClass, const std::string& data) {
  if (sizePrefixed(graphicClass)) {
    const auto size = static_cast<uint32_t>(data.size());
    const unsigned char b[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    stream.WriteBuffer(std::string_view(reinterpret_cast<const char*>(b), 4));
  }
  stream.WriteBuffer(data);
}

// The class a graphic file's first bytes show.
std::string_view graphicClassOf(std::string_view data) {
  if (data.starts_with("BM")) return "TBitmap";
  if (data.starts_with("\x89PNG")) return "TPngImage";
  // The length is given because the literal begins with a zero byte: without it the view would be
  // empty, and every file that got this far would count as an icon.
  if (data.starts_with(std::string_view("\0\0\1\0", 4))) return "TIcon";
  if (data.starts_with("\xFF\xD8")) return "TJPEGImage";
  // Also the answer for an empty file. This name takes no size prefix, so the bytes stream back
  // unchanged.
  return "TGraphic";
}

}  // namespace

const TClass& TPicture::staticClass() {
  static const TClass info("TPicture", &TPersistent::staticClass(), []() -> TObject* { return new TPicture(); }, {},
                           {publicMethod<&TPicture::LoadFromFile>("LoadFromFile"),
                            publicMethod<&TPicture::SaveToFile>("SaveToFile")});
  return info;
}

void TPicture::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Data",
      [this](TStream& stream) {
        // The layout is a length byte, the class name, then the graphic. A 3-byte bitmap file
        // takes 15 bytes: 7, "TBitmap", the size 3 in four bytes, and the file.
        std::string all = readRemaining(stream);
        const size_t nameLength = all.empty() ? 0 : static_cast<unsigned char>(all[0]);
        // Data that ends inside the name is an error. The errors come before SetData, so a failed
        // read leaves the old picture in place.
        if (all.empty() || all.size() < 1 + nameLength) raiseReadError();
        std::string graphicClass = all.substr(1, nameLength);
        std::string data = readGraphic(graphicClass, std::string_view(all).substr(1 + nameLength));
        SetData(graphicClass, std::move(data));
      },
      [this](TStream& stream) {
        // A class name is a short string.
        const std::string name = FGraphicClass.substr(0, 255);
        // The cut to 255 characters makes the length fit its one byte. The cut name also decides
        // on the size prefix below, as it will when the data is read.
        stream.WriteBuffer(std::string(1, static_cast<char>(name.size())) + name);
        writeGraphic(stream, name, FData);
      },
      !Empty());
}

const TClass& TBitmap::staticClass() {
  static const TClass info("TBitmap", &TPicture::staticClass(), []() -> TObject* { return new TBitmap(); });
  return info;
}

// A bitmap's class is fixed, so its Data has no name in front, just the size and the file. The
// inherited method is not called: it would define Data a second time, in the other layout.
void TBitmap::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Data", [this](TStream& stream) { SetData("TBitmap", readGraphic("TBitmap", readRemaining(stream))); },
      [this](TStream& stream) { writeGraphic(stream, "TBitmap", Data()); }, !Empty());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  // A TBitmap passes this test too, being a TPicture; its class name is copied along with its
  // bytes.
  auto* source = dynamic_cast<TPicture*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetData(source->FGraphicClass, source->FData);
}

void TPicture::SetData(std::string_view GraphicClass, std::string Data) {
  // The new string is built before the old one goes, since GraphicClass may be a view of
  // FGraphicClass itself when a picture is assigned to itself. Data is taken by value and so has
  // no such tie.
  FGraphicClass = std::string(GraphicClass);
  FData = std::move(Data);
  // Comes last, so that the handler sees the new name and bytes together.
  OnChange(this);
}

void TPicture::LoadFromFile(const std::string& FileName) {
  // Others may read the file meanwhile, but not write to it.
  TFileStream file(FileName, win32::fmOpenRead | win32::fmShareDenyWrite);
  std::string data = readRemaining(file);
  // The contents decide the class, not the file's extension. The result views a literal, not data,
  // so it outlives the move below.
  const std::string_view graphicClass = graphicClassOf(data);
  SetData(graphicClass, std::move(data));
}

void TPicture::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  // The plain graphic file, without the class name or size that streaming puts in front.
  file.WriteBuffer(FData);
}

// ---- TCustomPanel

const TClass& TCustomPanel::staticClass() {
  // No maker function: this class is just the base that TPanel builds on.
  static const TClass info("TCustomPanel", &TCustomControl::staticClass(), nullptr);
  return info;
}

const TClass& TPanel::staticClass() {
  using Self = TPanel;
  // The two pairs at the end give Color and ParentColor the defaults that the TCustomPanel
  // constructor sets; change both places together.
  static const TClass info(
      "TPanel", &TCustomPanel::staticClass(), []() -> TObject* { return new TPanel(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::caption(), published::mouseEvents(), published::focusEvents(),
                       published::resizeEvent(),
                       {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 2),
                        publishedProperty<&Self::BevelInner, &Self::SetBevelInner>("BevelInner", 0),
                        publishedProperty<&Self::BevelOuter, &Self::SetBevelOuter>("BevelOuter", 2),
                        publishedProperty<&Self::BevelWidth, &Self::SetBevelWidth>("BevelWidth", 1),
                        publishedProperty<&Self::BorderStyle, &Self::SetBorderStyle>("BorderStyle", 0),
                        publishedProperty<&Self::BorderWidth, &Self::SetBorderWidth>("BorderWidth", 0),
                        publishedProperty<&Self::ParentBackground, &Self::ParentBackground>("ParentBackground", 1),
                        publishedProperty<&Self::FullRepaint, &Self::FullRepaint>("FullRepaint", 1),
                        publishedProperty<&Self::Locked, &Self::Locked>("Locked", 0)}},
                       {{"Color", clBtnFace}, {"ParentColor", 0}}));
  return info;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // Alignment leaves the client area as it is, so there is no Realign here, unlike in the frame
  // setters.
  if (FPeer) FPeer->setAlignment(static_cast<int32_t>(Value), 1);
}
void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  frameChanged();
}
void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  frameChanged();
}
void TCustomPanel::SetBevelWidth(int32_t Value) {
  // A bevel is at least 1 wide: 0 and -3 both become 1. To remove a bevel, set its cut to bvNone.
  FBevelWidth = std::max(Value, 1);
  frameChanged();
}
void TCustomPanel::SetBorderWidth(int32_t Value) {
  // A negative width becomes 0; otherwise the inset in AdjustClientRect could fall below zero and
  // push the client area outside the panel.
  FBorderWidth = std::max(Value, 0);
  frameChanged();
}
void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  frameChanged();
}

// The common end of the bevel and border setters. Realign runs even without a peer, because the
// area that AdjustClientRect leaves for child controls may have changed.
void TCustomPanel::frameChanged() {
  if (FPeer)
    FPeer->setFrame(static_cast<int32_t>(FBevelOuter), static_cast<int32_t>(FBevelInner), FBevelWidth, FBorderWidth,
                    FBorderStyle == TBorderStyle::bsSingle);
  Realign();
}

// Takes the frame's thickness off each side. With BorderWidth 3, both bevels on at width 2 and a
// single border, the inset is 3 + 2 + 2 + 1 = 8, so (0, 0, 185, 41) becomes (8, 8, 177, 33). A
// bevel set to bvNone adds nothing, whatever BevelWidth says.
TRect TCustomPanel::AdjustClientRect(TRect rect) const {
  int32_t inset = FBorderWidth;
  if (FBevelOuter != TBevelCut::bvNone) inset += FBevelWidth;
  if (FBevelInner != TBevelCut::bvNone) inset += FBevelWidth;
  if (FBorderStyle == TBorderStyle::bsSingle) inset += 1;
  return {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

// Sends what the setters could only store while there was no peer. A new setting that goes to the
// peer needs a line here as well, or values set earlier would not reach it.
void TCustomPanel::InitializePeer(gui::ControlPeer& peer) {
  TCustomControl::InitializePeer(peer);
  peer.setAlignment(static_cast<int32_t>(FAlignment), 1);
  peer.setFrame(static_cast<int32_t>(FBevelOuter), static_cast<int32_t>(FBevelInner), FBevelWidth, FBorderWidth,
                FBorderStyle == TBorderStyle::bsSingle);
}

// ---- TBevel

const TClass& TBevel::staticClass() {
  using Self = TBevel;
  static const TClass info(
      "TBevel", &TGraphicControl::staticClass(), []() -> TObject* { return new TBevel(nullptr); },
      published::join({published::bounds(), published::placement(), published::hints(),
                       {publishedProperty<&Self::Shape, &Self::Shape>("Shape", 0),
                        publishedProperty<&Self::Style, &Self::Style>("Style", 0),
                        publishedProperty<&Self::Visible, &Self::SetVisible>("Visible", 1)}}));
  return info;
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::InitializePeer(gui::ControlPeer& peer) {
  TGraphicControl::InitializePeer(peer);
  // A bevel borrows the panel's frame call, using the outer cut alone at width 1. A spacer just
  // takes up room, so it sends 0 for the cut.
  const auto cut = static_cast<int32_t>(Style == TBevelStyle::bsLowered ? TBevelCut::bvLowered : TBevelCut::bvRaised);
  peer.setFrame(Shape == TBevelShape::bsSpacer ? 0 : cut, 0, 1, 0, false);
}

// ---- TImage

const TClass& TImage::staticClass() {
  using Self = TImage;
  static const TClass info(
      "TImage", &TGraphicControl::staticClass(), []() -> TObject* { return new TImage(nullptr); },
      published::join({published::bounds(), published::placement(), published::hints(), published::mouseEvents(),
                       {publishedProperty<&Self::AutoSize, &Self::SetAutoSize>("AutoSize", 0),
                        publishedProperty<&Self::Center, &Self::SetCenter>("Center", 0),
                        publishedProperty<&Self::Cursor, &Self::SetCursor>("Cursor", crDefault),
                        publishedProperty<&Self::Enabled, &Self::SetEnabled>("Enabled", 1),
                        publishedProperty<&Self::IncrementalDisplay, &Self::IncrementalDisplay>("IncrementalDisplay", 0),
                        publishedProperty<&Self::Picture, &Self::SetPicture>("Picture"),
                        publishedProperty<&Self::Proportional, &Self::Proportional>("Proportional", 0),
                        publishedProperty<&Self::Stretch, &Self::SetStretch>("Stretch", 0),
                        publishedProperty<&Self::Transparent, &Self::Transparent>("Transparent", 0),
                        publishedProperty<&Self::Visible, &Self::SetVisible>("Visible", 1)}}));
  return info;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  // Lets a change made directly on the picture, such as LoadFromFile, reach the screen without a
  // call to the image. The image owns the picture, so the handler's pointer to the image stays
  // good as long as the picture lives.
  FPicture->OnChange = MethodHandler<TNotifyEvent, &TImage::pictureChanged>(this);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  showPicture();
}
void TImage::SetCenter(bool Value) {
  FCenter = Value;
  showPicture();
}
void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  showPicture();
}

void TImage::pictureChanged(TObject*) { showPicture(); }

void TImage::showPicture() {
  // Nothing is lost by returning: InitializePeer comes back here with the values stored by then.
  if (!FPeer) return;
  FPeer->setPicture(FPicture->Data(), FStretch, FCenter);
  // The peer gets the picture first, so that the size asked for is the new picture's. An empty
  // picture leaves the control at its present size, and the top left corner stays where it is.
  if (FAutoSize && !FPicture->Empty()) {
    const auto [width, height] = FPeer->preferredSize();
    SetBounds(Left(), Top(), width, height);
  }
}

void TImage::InitializePeer(gui::ControlPeer& peer) {
  TGraphicControl::InitializePeer(peer);
  // Works through FPeer, not the parameter, so FPeer must already be set when this is called.
  showPicture();
}

// ---- TTimer

const TClass& TTimer::staticClass() {
  using Self = TTimer;
  static const TClass info("TTimer", &TComponent::staticClass(), []() -> TObject* { return new TTimer(nullptr); },
                           {publishedProperty<&Self::Enabled, &Self::SetEnabled>("Enabled", 1),
                            publishedProperty<&Self::Interval, &Self::SetInterval>("Interval", 1000),
                            publishedProperty<&Self::OnTimer, &Self::SetOnTimer>("OnTimer")});
  return info;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

// Done in the body, while FOnTimer and the other members still exist, because the peer was given a
// reference to this timer.
TTimer::~TTimer() { FPeer.reset(); }

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  // Setting the same interval again does not restart the period that is running.
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  // There is no test for an equal value here, so assigning a handler to a running timer starts its
  // period afresh.
  FOnTimer = Value;
  UpdateTimer();
}

// Runs only with something to call: a timer nobody listens to costs no event loop.
void TTimer::UpdateTimer() {
  // Stopped before anything is decided, so each change either leaves the timer off or begins a
  // whole new interval.
  if (FPeer) FPeer->stop();
  // IsHandlerAddress rather than Assigned: a handler number left unresolved by a form file, say 7,
  // counts as assigned but cannot be called, so it must not start the timer.
  if (!FEnabled || FInterval == 0 || !IsHandlerAddress(FOnTimer.Code)) return;
  // The peer is made on the first real start and kept for later ones; a timer that never runs
  // needs none.
  if (!FPeer) {
    // Without a window system that is the reason given (EWin32Error), not a lack of timers.
    FPeer = gui::application().createTimer(*this);
    if (!FPeer) throw EOutOfResources(std::string(rtl::messageText(rtl::Msg::SNoTimers)));
  }
  FPeer->start(FInterval);
}

// Catches whatever the handler throws, so that no exception passes into the event loop that
// called.
void TTimer::timeout() {
  try {
    FOnTimer(this);
  } catch (...) {
    // Called inside the catch block, where the exception is still the current one; the timer goes
    // along as the sender.
    Application()->HandleException(this);
  }
}

}  // namespace vcl
