/*
 * Loads a form file, brings it to the binary component stream and scans that stream once to learn
 * the root's class name and whether it can be a data module. The scan creates no components: it
 * reads names and prefixes and skips values. The skip helpers must consume each list with its end
 * marker, or the next read would start in the wrong place.
 */
#include "script_component/module_form_file.h"

#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/string_stream.h"

namespace script_component {
namespace {

// Data modules keep their place in the designer under these names.
bool isDataModuleProperty(std::string_view name) {
  for (std::string_view design : {"Left", "Top", "Width", "Height"})
    if (rtl::sameName(name, design)) return true;
  return vcl::TDataModule::staticClass().FindProperty(name) != nullptr;
}

// Reads a property list through its end marker. The flag is only ever cleared, so one foreign
// property decides; nil means the caller does not care.
void skipProperties(vcl::TReader& reader, bool* onlyDataModule) {
  while (!reader.EndOfList()) {
    const std::string name = reader.ReadStr();
    if (onlyDataModule && !isDataModuleProperty(name)) *onlyDataModule = false;
    reader.SkipValue();
  }
  reader.ReadListEnd();
}

// A component's block after its class name: its name, properties and children.
void skipComponent(vcl::TReader& reader) {
  reader.ReadStr();
  skipProperties(reader, nullptr);
  while (!reader.EndOfList()) {
    vcl::TFilerFlags flags;
    int32_t position;
    reader.ReadPrefix(flags, position);
    // The child's class name is read here because skipComponent expects to start just after it.
    reader.ReadStr();
    skipComponent(reader);
  }
  reader.ReadListEnd();
}

bool isControlClass(std::string_view className) {
  // A class name that GetClass does not find counts as no control.
  const vcl::TClass* cls = vcl::GetClass(className);
  return cls && cls->InheritsFrom(&vcl::TControl::staticClass());
}

std::string binaryOf(vcl::TStream& file) {
  vcl::TStringStream binary;
  switch (vcl::TestStreamFormat(file)) {
    case vcl::TStreamOriginalFormat::sofText:
      vcl::ObjectTextToBinary(file, binary);
      return binary.DataString();
    case vcl::TStreamOriginalFormat::sofResource:
      // Moves past the resource header, so that the copy below starts at the component stream.
      file.ReadResHeader();
      break;
    default:
      break;  // binary, or nothing the reader will take: it says so
  }
  binary.CopyFrom(file, file.Size() - file.Position());
  return binary.DataString();
}

}  // namespace

TModuleFormFile ReadModuleFormFile(const std::string& fileName) {
  TModuleFormFile result;
  {
    vcl::TFileStream file(fileName, vcl::fmOpenRead | vcl::fmShareDenyWrite);
    result.Binary = binaryOf(file);
  }
  vcl::TStringStream stream(result.Binary);
  vcl::TReader reader(stream);
  reader.ReadSignature();
  vcl::TFilerFlags flags;
  int32_t position;
  reader.ReadPrefix(flags, position);
  result.RootClassName = reader.ReadStr();
  // The root's instance name is not needed, but must be consumed to reach its properties.
  reader.ReadStr();
  bool onlyDataModule = true;
  skipProperties(reader, &onlyDataModule);
  // Stops at the first control, leaving the rest unread, since the answer can no longer change.
  while (onlyDataModule && !reader.EndOfList()) {
    reader.ReadPrefix(flags, position);
    if (isControlClass(reader.ReadStr())) onlyDataModule = false;
    else skipComponent(reader);
  }
  result.IsDataModule = onlyDataModule;
  return result;
}

}  // namespace script_component
