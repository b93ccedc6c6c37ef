#include "script_component/dispatch_errors.h"

namespace script_component {

void fillExcepInfo(automation::EXCEPINFO* info, const rtl::Exception& e) {
  if (!info) return;
  *info = automation::EXCEPINFO{};  // an out record: whatever it held is not ours to free
  info->wCode = 9999;
  info->bstrSource = automation::bstrFromUtf8(e.className());
  info->bstrDescription = automation::bstrFromUtf8(e.message());
  info->dwHelpContext = static_cast<uint32_t>(e.helpContext());
}

}  // namespace script_component
