// Module forms: the form file beside a script read into an instance of a class made for it,
// further instances a script makes, the module's creation handler and its close hook.
#include <sys/stat.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/string_stream.h"
#include "script_component/event_binding.h"
#include "script_component/module_form_file.h"
#include "script_component/module_forms.h"
#include "script_component/scripter.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_messages.h"
#include "script_component/wrappers.h"

namespace script_component {
namespace {

bool fileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// How the class record makes an instance a script asks for: empty, then filled by the
// class's scripter.
vcl::TObject* newScriptModule(const vcl::TClass& cls) {
  const auto& moduleClass = static_cast<const TModuleClass&>(cls);
  std::unique_ptr<vcl::TComponent> instance(NewModuleInstance(moduleClass));
  if (TQzScripter* scripter = moduleClass.Scripter()) scripter->ModuleCreated(instance.get());
  return instance.release();
}

// Forms and data modules have a creation handler.
void callCreationHandler(vcl::TComponent* module) {
  if (module->InheritsFrom(&vcl::TCustomForm::staticClass()))
    static_cast<vcl::TCustomForm*>(module)->DoCreate();
  else if (module->InheritsFrom(&vcl::TDataModule::staticClass()))
    static_cast<vcl::TDataModule*>(module)->DoCreate();
}

}  // namespace

const vcl::TClass* TQzScripter::ModuleClass() const { return FModuleClass; }

vcl::TCustomForm* TQzScripter::ModuleForm() const noexcept {
  vcl::TComponent* module = GetModule();
  return module && module->InheritsFrom(&vcl::TCustomForm::staticClass()) ? static_cast<vcl::TCustomForm*>(module)
                                                                           : nullptr;
}

vcl::TComponent* TQzScripter::LoadModuleFile(const std::string& filerID, const std::string& fileName) {
  // Only the operating system's files exist here: a named file system is unknown.
  if (!filerID.empty()) {
    const rtl::FormatArg args[] = {rtl::FormatArg::ansiString(filerID)};
    throw rtl::EInOutError(rtl::format(kUnknownFileSystem, args));
  }
  if (!fileExists(fileName)) return nullptr;
  const TModuleFormFile file = ReadModuleFormFile(fileName);
  ReleaseModuleClass();
  Filer.Clear();
  FModuleClassName = file.RootClassName;
  const vcl::TClass& base =
      file.IsDataModule ? TScriptUnitDataModule::staticClass() : TScriptUnitForm::staticClass();
  FModuleClass = TModuleClass::Create(FModuleClassName, base, &newScriptModule, this);
  ModuleFilerID = filerID;
  ModuleFileName = fileName;
  bool autoCreate = true;
  if (OnAutoCreateForm) OnAutoCreateForm(this, fileName, FModuleClassName, autoCreate);
  if (!autoCreate) return nullptr;
  std::unique_ptr<vcl::TComponent> instance(NewModuleInstance(*FModuleClass));
  ReadModuleForm(file.Binary, instance.get());
  if (OnModuleLoaded) OnModuleLoaded(this, instance.get(), file.RootClassName);
  return instance.release();
}

void TQzScripter::ModuleCreated(vcl::TComponent* instance) {
  ReadModuleForm(ReadModuleFormFile(ModuleFileName).Binary, instance);
  if (TScriptRunner* runner = Runner()) {
    // A module wrapper: in another instance's events it acts on that instance, as "self" does.
    automation::ComPtr<automation::IDispatch> wrapper = ModuleDispatch(instance);
    runner->AddItem(instance->Name(), true, wrapper.get());
    if (FBindEvents) BindModuleEvents(instance, runner, true);
  }
  callCreationHandler(instance);
  if (OnModuleLoaded) OnModuleLoaded(this, instance, FModuleClassName);
  FLoadedModules.push_back(instance);
  instance->FreeNotification(this);
}

void TQzScripter::ModuleDestroyed(vcl::TComponent* instance) noexcept {
  if (TScriptRunner* runner = Runner()) UnbindModuleEvents(instance, runner);
  if (std::erase(FLoadedModules, instance)) instance->RemoveFreeNotification(this);
}

void TQzScripter::CallModuleCreated() {
  if (vcl::TComponent* module = GetModule()) callCreationHandler(module);
}

void TQzScripter::HookFormClose() {
  vcl::TCustomForm* form = ModuleForm();
  if (!form || FHookedForm) return;
  PreviousCloseHandler = form->OnClose;
  form->OnClose = vcl::MethodHandler<vcl::TCloseEvent, &TQzScripter::FormClose>(this);
  FHookedForm = form;
  form->FreeNotification(this);
}

void TQzScripter::UnhookFormClose() noexcept {
  if (!FHookedForm) return;
  FHookedForm->OnClose = PreviousCloseHandler;
  if (FHookedForm != FModule) FHookedForm->RemoveFreeNotification(this);
  FHookedForm = nullptr;
  PreviousCloseHandler = {};
}

void TQzScripter::FormClose(vcl::TObject* sender, vcl::TCloseAction& action) {
  PreviousCloseHandler(sender, action);
  if (action == vcl::TCloseAction::caNone || FRoot != this || !FOwnsModule) return;
  action = vcl::TCloseAction::caFree;
  FOwnsModule = false;
}

void TQzScripter::ReadModuleForm(const std::string& binary, vcl::TComponent* instance) {
  // The names are the class's method table once read; while reading, the filer numbers them.
  FModuleClass->Methods.clear();
  RootModulesVisible dataModules(FRoot);
  vcl::TStringStream stream(binary);
  vcl::TReader reader(stream);
  Filer.AttachTo(reader);
  reader.ReadRootComponent(instance);
  FModuleClass->Methods = Filer.MethodTable();
}

void TQzScripter::ReleaseModuleClass() noexcept {
  if (!FModuleClass) return;
  FModuleClass->Release();
  FModuleClass = nullptr;
}

}  // namespace script_component
