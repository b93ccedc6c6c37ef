#include "script_component/foreign_faults.h"

#include <dlfcn.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace script_component {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS};
constexpr size_t kAltStackSize = 64 * 1024;
// Our own text, after the platform's: the foreign code stopped half way.
constexpr std::string_view kStateCaveat = " The state of that library may be damaged.";

// What the handler found out about a fault, for the thread's call in progress.
struct ForeignCall {
  sigjmp_buf jump;
  void* instruction = nullptr;
  void* address = nullptr;
  bool write = false;
};

thread_local ForeignCall* tCall = nullptr;

// Signal dispositions belong to the process, not to one engine: the handler is installed
// while any thread is in a foreign call, and the one it replaced comes back after the last.
struct Dispositions {
  std::mutex lock;
  int users = 0;
  struct sigaction previous[std::size(kSignals)] = {};
};
Dispositions gDispositions;

const struct sigaction* previousFor(int sig) {
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == sig) return &gDispositions.previous[i];
  return nullptr;
}

// A fault outside a foreign call goes where it would have gone without us.
void forward(int sig, siginfo_t* info, void* context) {
  const struct sigaction* previous = previousFor(sig);
  if (previous && (previous->sa_flags & SA_SIGINFO) && previous->sa_sigaction) {
    previous->sa_sigaction(sig, info, context);
  } else if (previous && previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN) {
    previous->sa_handler(sig);
  } else {
    // Back to the default action; returning runs the faulting instruction again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
  }
}

void onFault(int sig, siginfo_t* info, void* context) {
  ForeignCall* call = tCall;
  if (!call) return forward(sig, info, context);
  tCall = nullptr;
  call->address = info->si_addr;
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  call->instruction = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
  call->write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
  siglongjmp(call->jump, 1);
}

// The handler and an alternate stack (a foreign routine may overflow its stack) for the
// span of one call on this thread.
class FaultScope {
 public:
  FaultScope() {
    {
      std::lock_guard guard(gDispositions.lock);
      if (gDispositions.users++ == 0) {
        struct sigaction handler {};
        handler.sa_sigaction = onFault;
        handler.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&handler.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &handler, &gDispositions.previous[i]);
      }
    }
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
      thread_local std::unique_ptr<char[]> altStack(new char[kAltStackSize]);
      stack_t ours{};
      ours.ss_sp = altStack.get();
      ours.ss_size = kAltStackSize;
      ownStack_ = sigaltstack(&ours, nullptr) == 0;
    }
  }
  ~FaultScope() {
    tCall = nullptr;
    if (ownStack_) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    std::lock_guard guard(gDispositions.lock);
    if (--gDispositions.users == 0)
      for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gDispositions.previous[i], nullptr);
  }
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;

 private:
  bool ownStack_ = false;
};

[[noreturn]] void raiseAccessViolation(const ForeignCall& call) {
  const std::string access(rtl::messageText(call.write ? rtl::Msg::SWriteAccess : rtl::Msg::SReadAccess));
  Dl_info module{};
  std::string message;
  if (call.instruction && dladdr(call.instruction, &module) && module.dli_fname) {
    const char* name = std::strrchr(module.dli_fname, '/');
    const rtl::FormatArg args[] = {rtl::FormatArg::pointer(call.instruction),
                                   rtl::FormatArg::ansiString(name ? name + 1 : module.dli_fname),
                                   rtl::FormatArg::ansiString(access), rtl::FormatArg::pointer(call.address)};
    message = rtl::format(rtl::messageText(rtl::Msg::SModuleAccessViolation), args);
  } else {
    const rtl::FormatArg args[] = {rtl::FormatArg::pointer(call.instruction), rtl::FormatArg::ansiString(access),
                                   rtl::FormatArg::pointer(call.address)};
    message = rtl::format(rtl::messageText(rtl::Msg::SAccessViolation), args);
  }
  throw rtl::EAccessViolation(message + std::string(kStateCaveat));
}

}  // namespace

void runForeign(void (*call)(void* context), void* context) {
  const FaultScope scope;
  ForeignCall foreign;
  // Nothing with a destructor may begin between here and the call: a fault jumps back.
  if (sigsetjmp(foreign.jump, 1) == 0) {
    tCall = &foreign;
    call(context);
    tCall = nullptr;
    return;
  }
  raiseAccessViolation(foreign);
}

}  // namespace script_component
