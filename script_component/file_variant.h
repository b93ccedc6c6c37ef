// TFileVariant: the file object that AssignFile stores in a file variable, carrying a text
// state and an untyped state bound to one file name.
#pragma once

#include <atomic>
#include <string>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"
#include "script_component/builtins_text_file.h"
#include "script_component/builtins_untyped_file.h"

namespace script_component {

inline constexpr automation::IID IID_IFileVariant = {
    0x6B1F3C52, 0x94D7, 0x4E0A, {0xA8, 0x31, 0x5C, 0x2E, 0x7D, 0x90, 0x4B, 0x16}};

class IFileVariant : public automation::IUnknown {
 public:
  virtual UntypedFileState& UntypedFile() = 0;
  virtual TextFileState& TextFile() = 0;
  virtual bool GetIsText() = 0;
  virtual void SetIsText(bool value) = 0;
  // The file name both states are bound to; Rename moves it.
  virtual const std::string& FileName() = 0;
  virtual void SetFileName(std::string name) = 0;
};

class TFileVariant final : public IFileVariant {
 public:
  // A new object with one reference, which the caller owns.
  static automation::ComPtr<IFileVariant> create(std::string name);

  automation::HRESULT QueryInterface(const automation::IID& iid, void** object) override;
  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override;

  UntypedFileState& UntypedFile() override { return untyped_; }
  TextFileState& TextFile() override { return text_; }
  bool GetIsText() override { return isText_; }
  void SetIsText(bool value) override { isText_ = value; }
  const std::string& FileName() override { return name_; }
  void SetFileName(std::string name) override { name_ = std::move(name); }

 private:
  explicit TFileVariant(std::string name) : name_(std::move(name)) {}
  ~TFileVariant() override = default;

  std::atomic<uint32_t> refs_{1};
  std::string name_;
  bool isText_ = true;
  TextFileState text_;
  UntypedFileState untyped_;
};

// The script value of a file object: kind varUnknown, holding a new reference.
automation::Variant fileVariantValue(IFileVariant* file);
// The file object a script value holds (kinds varUnknown and varDispatch, references
// followed), or nil.
automation::ComPtr<IFileVariant> fileObjectOf(const automation::Variant& value);

}  // namespace script_component
