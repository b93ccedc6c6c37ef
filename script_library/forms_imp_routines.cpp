// FORMS_imp's plain routines: the form of a control, the task's windows, shift states and
// accelerators, and the window system's three-dimensional look and thunks, which have no
// counterpart here.
#include <memory>
#include <set>

#include "platform/rtl/engine_context.h"
#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"
#include "script_library/forms_imp_groups.h"

namespace script_library::forms {

namespace {

using automation::AnsiString;
using vcl::TControl;
using vcl::TCustomForm;

TCustomForm* GetParentForm(TControl* control) { return vcl::GetParentForm(control); }
TCustomForm* ValidParentForm(TControl* control) { return vcl::ValidParentForm(control); }

// The lists DisableTaskWindows handed out, so that EnableTaskWindows takes only those, once.
struct TaskWindowLists {
  std::set<std::unique_ptr<vcl::TTaskWindowList>> lists;
};
TaskWindowLists& taskWindowLists() { return rtl::engine().part<TaskWindowLists>(); }

// The active window is named by its handle; one that is no form's disables every form.
void* DisableTaskWindows(int32_t activeWindow) {
  const TCustomForm* active = nullptr;
  vcl::TScreen* screen = vcl::Screen();
  for (int32_t i = 0; i < screen->FormCount(); ++i) {
    TCustomForm* form = screen->Forms(i);
    if (form->HandleAllocated() && static_cast<int32_t>(form->Handle()) == activeWindow) active = form;
  }
  auto list = std::make_unique<vcl::TTaskWindowList>(vcl::DisableTaskWindows(active));
  void* key = list.get();
  taskWindowLists().lists.insert(std::move(list));
  return key;
}

void EnableTaskWindows(void* windowList) {
  auto& lists = taskWindowLists().lists;
  auto found = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.get() == windowList; });
  if (found == lists.end()) return;
  vcl::EnableTaskWindows(**found);
  lists.erase(found);
}

bool ForegroundTask() { return vcl::ForegroundTask(); }
vcl::TShiftState KeysToShiftState(uint16_t keys) { return vcl::KeysToShiftState(keys); }
vcl::TShiftState KeyDataToShiftState(int32_t keyData) { return vcl::KeyDataToShiftState(keyData); }
bool IsAccel(uint16_t vk, const AnsiString& str) { return vcl::IsAccel(vk, str.view()); }

// No window here has a three-dimensional look to switch, and no thunk or utility window is
// ever made for a script, so there is nothing to release.
void InitCtl3D() {}
void DoneCtl3D() {}
void Subclass3DWnd(int32_t) {}
void Subclass3DDlg(int32_t, uint16_t) {}
void SetAutoSubClass(bool) {}
void FreeObjectInstance(void*) {}
void DeallocateHWnd(int32_t) {}

}  // namespace

void registerRoutines(LibraryUnit& unit) {
  unit.routine("GetParentForm", &GetParentForm);
  unit.routine("ValidParentForm", &ValidParentForm);
  unit.routine("DisableTaskWindows", &DisableTaskWindows);
  unit.routine("EnableTaskWindows", &EnableTaskWindows);
  unit.routine("ForegroundTask", &ForegroundTask);
  unit.routine("KeysToShiftState", &KeysToShiftState);
  unit.routine("KeyDataToShiftState", &KeyDataToShiftState);
  unit.routine("IsAccel", &IsAccel);
  unit.routine("InitCtl3D", &InitCtl3D);
  unit.routine("DoneCtl3D", &DoneCtl3D);
  unit.routine("Subclass3DWnd", &Subclass3DWnd);
  unit.routine("Subclass3DDlg", &Subclass3DDlg);
  unit.routine("SetAutoSubClass", &SetAutoSubClass);
  unit.routine("FreeObjectInstance", &FreeObjectInstance);
  unit.routine("DeallocateHWnd", &DeallocateHWnd);
}

}  // namespace script_library::forms
