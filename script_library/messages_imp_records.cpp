// The message records of messages_imp: every record is the 16-byte message (Msg, WParam,
// LParam, Result) seen through its own fields, so that fields of one record which name the
// same half of a parameter overlay each other as on the platform.
#include <cstdint>

#include "script_library/messages_imp_groups.h"
#include "script_library/win_record_fields.h"

namespace script_library::messages {

namespace {

using script_component::TQzRecordWrapper;

// The field types the records use, by their platform names.
using Integer = int32_t;
using Cardinal = uint32_t;
using Word = uint16_t;
using Smallint = int16_t;
using Byte = uint8_t;
using Char = char;

using MessageWrapperBase = script_component::TRecordWrapperOf<MessageData>;

// Turns one field entry into a fieldAt call, with the field's own name as its text and the type
// and byte offset fixed at compile time. Offsets follow MessageData: 0 is Msg, 4 WParam, 8 LParam
// and 12 Result; on the little-endian platform, adding 2 reaches the high half of a parameter.
// With LParam 0x0014FFF6, XPos (Smallint at 8) is 0xFFF6, so -10, and YPos (Smallint at 10) is
// 0x0014, so 20; as Word, the first would be 65526. Offset plus the size of the type must stay
// within the 16 bytes.
#define F(Name, Type, Offset) fieldAt<MessageWrapperBase, Type, Offset>(#Name)

// Each record in the unit's order: X gives the fields between Msg and Result, each with its
// byte offset in the message; XS gives every field itself.
#define MESSAGE_RECORDS(X, XS) \
  XS(TMessage, F(Msg, Cardinal, 0), F(WParam, Integer, 4), F(LParam, Integer, 8), F(Result, Integer, 12),        \
     F(WParamLo, Word, 4), F(WParamHi, Word, 6), F(LParamLo, Word, 8), F(LParamHi, Word, 10),                    \
     F(ResultLo, Word, 12), F(ResultHi, Word, 14))                                                               \
  X(TWMActivate, F(Active, Word, 4), F(Minimized, WordBool, 6), F(ActiveWindow, Integer, 8))                     \
  X(TWMActivateApp, F(Active, LongBool, 4), F(ThreadId, Integer, 8))                                             \
  X(TWMAskCBFormatName, F(NameLen, Word, 4), F(Unused, Word, 6))                                                 \
  X(TWMCancelMode)                                                                                               \
  X(TWMChangeCBChain, F(Remove, Integer, 4), F(Next, Integer, 8))                                                \
  X(TWMChar, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                                   \
  X(TWMCharToItem, F(Key, Word, 4), F(CaretPos, Word, 6), F(ListBox, Integer, 8))                                \
  X(TWMChildActivate)                                                                                            \
  X(TWMChooseFont_GetLogFont, F(Unused, Integer, 4))                                                             \
  X(TWMClear)                                                                                                    \
  X(TWMClose)                                                                                                    \
  X(TWMCommand, F(ItemID, Word, 4), F(NotifyCode, Word, 6), F(Ctl, Integer, 8))                                  \
  X(TWMCompacting, F(CompactRatio, Integer, 4), F(Unused, Integer, 8))                                           \
  X(TWMCompareItem, F(Ctl, Integer, 4))                                                                          \
  X(TWMCopy)                                                                                                     \
  X(TWMCopyData, F(From, Integer, 4))                                                                            \
  X(TWMCreate, F(Unused, Integer, 4))                                                                            \
  X(TWMCtlColor, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                                \
  X(TWMCtlColorBtn, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                             \
  X(TWMCtlColorDlg, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                             \
  X(TWMCtlColorEdit, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                            \
  X(TWMCtlColorListbox, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                         \
  X(TWMCtlColorMsgbox, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                          \
  X(TWMCtlColorScrollbar, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                       \
  X(TWMCtlColorStatic, F(ChildDC, Integer, 4), F(ChildWnd, Integer, 8))                                          \
  X(TWMCut)                                                                                                      \
  XS(TWMDDE_Ack, F(Msg, Cardinal, 0), F(PostingApp, Integer, 4), F(App, Word, 8), F(Topic, Word, 10),            \
     F(Result, Integer, 12), F(PackedVal, Integer, 8))                                                           \
  X(TWMDDE_Advise, F(PostingApp, Integer, 4), F(PackedVal, Integer, 8))                                          \
  X(TWMDDE_Data, F(PostingApp, Integer, 4), F(PackedVal, Integer, 8))                                            \
  X(TWMDDE_Execute, F(PostingApp, Integer, 4), F(Commands, Integer, 8))                                          \
  X(TWMDDE_Initiate, F(PostingApp, Integer, 4), F(App, Word, 8), F(Topic, Word, 10))                             \
  X(TWMDDE_Poke, F(PostingApp, Integer, 4), F(PackedVal, Integer, 8))                                            \
  X(TWMDDE_Request, F(PostingApp, Integer, 4), F(Format, Word, 8), F(Item, Word, 10))                            \
  X(TWMDDE_Terminate, F(PostingApp, Integer, 4), F(Unused, Integer, 8))                                          \
  X(TWMDDE_Unadvise, F(PostingApp, Integer, 4), F(Format, Word, 8), F(Item, Word, 10))                           \
  X(TWMDeadChar, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                               \
  X(TWMDeleteItem, F(Ctl, Integer, 4))                                                                           \
  X(TWMDestroy)                                                                                                  \
  X(TWMDestroyClipboard)                                                                                         \
  X(TWMDevModeChange, F(Unused, Integer, 4))                                                                     \
  XS(TWMDisplayChange, F(Msg, Cardinal, 0), F(BitsPerPixel, Integer, 4), F(Width, Word, 8), F(Height, Word, 10)) \
  X(TWMDrawClipboard)                                                                                            \
  X(TWMDrawItem, F(Ctl, Integer, 4))                                                                             \
  X(TWMDropFiles, F(Drop, Integer, 4), F(Unused, Integer, 8))                                                    \
  X(TWMEnable, F(Enabled, LongBool, 4), F(Unused, Integer, 8))                                                   \
  X(TWMEndSession, F(EndSession, LongBool, 4), F(Unused, Integer, 8))                                            \
  X(TWMEnterIdle, F(Source, Integer, 4), F(IdleWnd, Integer, 8))                                                 \
  X(TWMEnterMenuLoop, F(IsTrackPopupMenu, LongBool, 4), F(Unused, Integer, 8))                                   \
  X(TWMEraseBkgnd, F(DC, Integer, 4), F(Unused, Integer, 8))                                                     \
  X(TWMExitMenuLoop, F(IsTrackPopupMenu, LongBool, 4), F(Unused, Integer, 8))                                    \
  X(TWMFontChange)                                                                                               \
  X(TWMGetDlgCode)                                                                                               \
  X(TWMGetFont)                                                                                                  \
  X(TWMGetHotKey)                                                                                                \
  X(TWMGetIcon, F(BigIcon, LongBool, 4), F(Unused, Integer, 8))                                                  \
  X(TWMGetMinMaxInfo, F(Unused, Integer, 4))                                                                     \
  X(TWMGetText, F(TextMax, Integer, 4))                                                                          \
  X(TWMGetTextLength)                                                                                            \
  X(TWMHelp, F(Unused, Integer, 4))                                                                              \
  X(TWMHotKey, F(HotKey, Integer, 4), F(Unused, Integer, 8))                                                     \
  X(TWMHScroll, F(ScrollCode, Smallint, 4), F(Pos, Smallint, 6), F(ScrollBar, Integer, 8))                       \
  X(TWMHScrollClipboard, F(Viewer, Integer, 4), F(ScrollCode, Word, 8), F(Pos, Word, 10))                        \
  X(TWMIconEraseBkgnd, F(DC, Integer, 4), F(Unused, Integer, 8))                                                 \
  X(TWMInitDialog, F(Focus, Integer, 4), F(InitParam, Integer, 8))                                               \
  X(TWMInitMenu, F(Menu, Integer, 4), F(Unused, Integer, 8))                                                     \
  X(TWMInitMenuPopup, F(MenuPopup, Integer, 4), F(Pos, Smallint, 8), F(SystemMenu, WordBool, 10))                \
  X(TWMKey, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                                    \
  X(TWMKeyDown, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                                \
  X(TWMKeyUp, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                                  \
  X(TWMKillFocus, F(FocusedWnd, Integer, 4), F(Unused, Integer, 8))                                              \
  X(TWMLButtonDblClk, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                          \
  X(TWMLButtonDown, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                            \
  X(TWMLButtonUp, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                              \
  X(TWMMButtonDblClk, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                          \
  X(TWMMButtonDown, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                            \
  X(TWMMButtonUp, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                              \
  X(TWMMDIActivate, F(ChildWnd, Integer, 4), F(DeactiveWnd, Integer, 4), F(ActiveWnd, Integer, 8))               \
  X(TWMMDICascade, F(Cascade, Integer, 4), F(Unused, Integer, 8))                                                \
  X(TWMMDICreate, F(Unused, Integer, 4))                                                                         \
  X(TWMMDIDestroy, F(Child, Integer, 4), F(Unused, Integer, 8))                                                  \
  X(TWMMDIGetActive)                                                                                             \
  X(TWMMDIIconArrange)                                                                                           \
  X(TWMMDIMaximize, F(Maximize, Integer, 4), F(Unused, Integer, 8))                                              \
  X(TWMMDINext, F(Child, Integer, 4), F(Next, Integer, 8))                                                       \
  X(TWMMDIRefreshMenu)                                                                                           \
  X(TWMMDIRestore, F(IDChild, Integer, 4), F(Unused, Integer, 8))                                                \
  X(TWMMDISetMenu, F(MenuFrame, Integer, 4), F(MenuWindow, Integer, 8))                                          \
  X(TWMMDITile, F(Tile, Integer, 4), F(Unused, Integer, 8))                                                      \
  X(TWMMeasureItem, F(IDCtl, Integer, 4))                                                                        \
  X(TWMMenuChar, F(User, Char, 4), F(Unused, Byte, 5), F(MenuFlag, Word, 6), F(Menu, Integer, 8))                \
  X(TWMMenuSelect, F(IDItem, Word, 4), F(MenuFlag, Word, 6), F(Menu, Integer, 8))                                \
  X(TWMMouse, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                                  \
  X(TWMMouseActivate, F(TopLevel, Integer, 4), F(HitTestCode, Word, 8), F(MouseMsg, Word, 10))                   \
  X(TWMMouseMove, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                              \
  X(TWMMove, F(Unused, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                                 \
  X(TWMNCActivate, F(Active, LongBool, 4), F(Unused, Integer, 8))                                                \
  X(TWMNCCalcSize, F(CalcValidRects, LongBool, 4))                                                               \
  X(TWMNCCreate, F(Unused, Integer, 4))                                                                          \
  X(TWMNCDestroy)                                                                                                \
  X(TWMNCHitMessage, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                  \
  X(TWMNCHitTest, F(Unused, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                            \
  X(TWMNCLButtonDblClk, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))               \
  X(TWMNCLButtonDown, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                 \
  X(TWMNCLButtonUp, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                   \
  X(TWMNCMButtonDblClk, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))               \
  X(TWMNCMButtonDown, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                 \
  X(TWMNCMButtonUp, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                   \
  X(TWMNCMouseMove, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                   \
  X(TWMNCPaint)                                                                                                  \
  X(TWMNCRButtonDblClk, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))               \
  X(TWMNCRButtonDown, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                 \
  X(TWMNCRButtonUp, F(HitTest, Integer, 4), F(XCursor, Smallint, 8), F(YCursor, Smallint, 10))                   \
  X(TWMNextDlgCtl, F(CtlFocus, Integer, 4), F(Handle, WordBool, 8), F(Unused, Word, 10))                         \
  X(TWMNoParams)                                                                                                 \
  X(TWMNotify, F(IDCtrl, Integer, 4))                                                                            \
  X(TWMNotifyFormat, F(From, Integer, 4), F(Command, Integer, 8))                                                \
  X(TWMPaint, F(DC, Integer, 4), F(Unused, Integer, 8))                                                          \
  X(TWMPaintClipboard, F(Viewer, Integer, 4), F(PaintStruct, Integer, 8))                                        \
  X(TWMPaintIcon)                                                                                                \
  X(TWMPaletteChanged, F(PalChg, Integer, 4), F(Unused, Integer, 8))                                             \
  X(TWMPaletteIsChanging, F(Realize, Integer, 4), F(Unused, Integer, 8))                                         \
  X(TWMParentNotify, F(ChildID, Word, 6), F(ChildWnd, Integer, 8), F(Value, Word, 6), F(XPos, Smallint, 8),      \
    F(YPos, Smallint, 10), F(Value1, Word, 6), F(Value2, Integer, 8))                                            \
  X(TWMPaste)                                                                                                    \
  X(TWMPower, F(PowerEvt, Integer, 4), F(Unused, Integer, 8))                                                    \
  X(TWMQueryDragIcon)                                                                                            \
  X(TWMQueryEndSession, F(Source, Integer, 4), F(Unused, Integer, 8))                                            \
  X(TWMQueryNewPalette)                                                                                          \
  X(TWMQueryOpen)                                                                                                \
  X(TWMQueueSync)                                                                                                \
  X(TWMQuit, F(ExitCode, Integer, 4), F(Unused, Integer, 8))                                                     \
  X(TWMRButtonDblClk, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                          \
  X(TWMRButtonDown, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                            \
  X(TWMRButtonUp, F(Keys, Integer, 4), F(XPos, Smallint, 8), F(YPos, Smallint, 10))                              \
  X(TWMRenderAllFormats)                                                                                         \
  X(TWMRenderFormat, F(Format, Integer, 4), F(Unused, Integer, 8))                                               \
  X(TWMScroll, F(ScrollCode, Smallint, 4), F(Pos, Smallint, 6), F(ScrollBar, Integer, 8))                        \
  X(TWMSetCursor, F(CursorWnd, Integer, 4), F(HitTest, Word, 8), F(MouseMsg, Word, 10))                          \
  X(TWMSetFocus, F(FocusedWnd, Integer, 4), F(Unused, Integer, 8))                                               \
  X(TWMSetFont, F(Font, Integer, 4), F(Redraw, WordBool, 8), F(Unused, Word, 10))                                \
  X(TWMSetHotKey, F(Key, Integer, 4), F(Unused, Integer, 8))                                                     \
  X(TWMSetIcon, F(BigIcon, LongBool, 4), F(Icon, Integer, 8))                                                    \
  X(TWMSetRedraw, F(Redraw, Integer, 4), F(Unused, Integer, 8))                                                  \
  X(TWMSetText, F(Unused, Integer, 4))                                                                           \
  X(TWMShowWindow, F(Show, LongBool, 4), F(Status, Integer, 8))                                                  \
  X(TWMSize, F(SizeType, Integer, 4), F(Width, Word, 8), F(Height, Word, 10))                                    \
  X(TWMSizeClipboard, F(Viewer, Integer, 4), F(RC, Integer, 8))                                                  \
  X(TWMSpoolerStatus, F(JobStatus, Integer, 4), F(JobsLeft, Word, 8), F(Unused, Word, 10))                       \
  X(TWMStyleChange, F(StyleType, Integer, 4))                                                                    \
  X(TWMStyleChanged, F(StyleType, Integer, 4))                                                                   \
  X(TWMStyleChanging, F(StyleType, Integer, 4))                                                                  \
  X(TWMSysChar, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                                \
  X(TWMSysColorChange)                                                                                           \
  X(TWMSysCommand, F(ActivateWnd, Integer, 8), F(Key, Word, 8), F(XPos, Smallint, 8), F(YPos, Smallint, 10))     \
  X(TWMSysDeadChar, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                            \
  X(TWMSysKeyDown, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                             \
  X(TWMSysKeyUp, F(CharCode, Word, 4), F(Unused, Word, 6), F(KeyData, Integer, 8))                               \
  X(TWMSystemError, F(ErrSpec, Word, 4), F(Unused, Integer, 8))                                                  \
  X(TWMTimeChange)                                                                                               \
  X(TWMTimer, F(TimerID, Integer, 4))                                                                            \
  X(TWMUndo)                                                                                                     \
  X(TWMVKeyToItem, F(Key, Word, 4), F(CaretPos, Word, 6), F(ListBox, Integer, 8))                                \
  X(TWMVScroll, F(ScrollCode, Smallint, 4), F(Pos, Smallint, 6), F(ScrollBar, Integer, 8))                       \
  X(TWMVScrollClipboard, F(Viewer, Integer, 4), F(ScollCode, Word, 8), F(ThumbPos, Word, 10))                    \
  X(TWMWindowPosChanged, F(Unused, Integer, 4))                                                                  \
  X(TWMWindowPosChanging, F(Unused, Integer, 4))                                                                 \
  X(TWMWindowPosMsg, F(Unused, Integer, 4))                                                                      \
  X(TWMWinIniChange, F(Unused, Integer, 4))

// Defines the wrapper class of one record and its staticClass. For TMessage the C++ class is
// TMessageWrapper and the class name text is "__TMessage__Wrapper". The class information is a
// local static, so it is built on the first call with the field list in the order given, and later
// calls return the same object. Its parent is the class of TQzRecordWrapper, although the C++ base
// is MessageWrapperBase, which therefore does not appear as a step in the class chain. The wrapper
// adds no data of its own: records differ in their field lists, not in their storage.
#define DEFINE_WRAPPER(Name, ...)                                                                   \
  class Name##Wrapper final : public MessageWrapperBase {                                          \
    VCL_CLASS                                                                                      \
  };                                                                                               \
  const vcl::TClass& Name##Wrapper::staticClass() {                                                \
    static const vcl::TClass info("__" #Name "__Wrapper", &TQzRecordWrapper::staticClass(), nullptr, \
                                  {__VA_ARGS__});                                                  \
    return info;                                                                                   \
  }
// Adds the two fields that the X entries leave out: Msg goes first and Result last, around the
// record's own fields. TWMTimer thus gets Msg, TimerID, Result, while TWMClear, with no fields of
// its own, gets Msg, Result. __VA_OPT__ writes the comma after Msg only when there are own fields;
// without it an empty entry would leave two commas in a row and not compile. An X entry must not
// name Msg or Result again, or the field would be listed twice. A record that needs another order,
// such as TMessage with its halves after Result, belongs under XS.
#define DEFINE_STANDARD_WRAPPER(Name, ...) \
  DEFINE_WRAPPER(Name, F(Msg, Cardinal, 0) __VA_OPT__(, ) __VA_ARGS__, F(Result, Integer, 12))

// Expands the record list for the first time, into one class and one staticClass definition per
// entry. The order of the two arguments matters: X entries need the macro that adds Msg and
// Result, XS entries the plain one. Swapped, TMessage would list Msg and Result twice and TWMChar
// would lose both. No class information is built here, as that waits for the first call of each
// staticClass. The expansion must stand before registerRecordTypes, which names these classes, and
// two entries with the same name would fail to compile as a redefined class.
MESSAGE_RECORDS(DEFINE_STANDARD_WRAPPER, DEFINE_WRAPPER)

}  // namespace

// Walks the same record list that defined the wrapper classes, so a new entry in MESSAGE_RECORDS
// gets both its class and its registration from one line, and the two cannot drift apart. The
// function makes no record itself: it hands the unit a name and a function address for each entry.
// The unit's start hook calls it before registerConstants, with the same unit.
void registerRecordTypes(LibraryUnit& unit) {
// Uses the record's name twice: as text for the script's type name, and joined to "Wrapper" to
// choose the class that create is instantiated for. The entry TWMChar becomes
// unit.record("TWMChar", &TQzRecordWrapper::create<TWMCharWrapper>), so the registered name is the
// bare one, without the underscores of the class name text. The field arguments are accepted and
// dropped, since the fields already sit in the wrapper's class information. The macro relies on a
// variable called unit in scope, hence its definition inside this function and its removal right
// after use. It carries its own semicolon because the list puts nothing between entries.
#define REGISTER_RECORD(Name, ...) unit.record(#Name, &TQzRecordWrapper::create<Name##Wrapper>);
  // Both parameters get the same macro because the difference between X and XS, who supplies Msg
  // and Result, has no bearing on registration. The calls run in list order, from TMessage and
  // TWMActivate down to TWMWinIniChange, so moving an entry in the list also moves its
  // registration.
  MESSAGE_RECORDS(REGISTER_RECORD, REGISTER_RECORD)
#undef REGISTER_RECORD
}

}  // namespace script_library::messages
