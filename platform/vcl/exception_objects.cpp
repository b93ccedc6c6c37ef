/*
 * Keeps the maker of exception objects in the engine's context and calls it on request; the
 * pointer is atomic, so it can be set and used on different threads.
 */
#include "platform/vcl/exception_objects.h"

#include <atomic>

#include "platform/rtl/engine_context.h"

namespace vcl {

namespace {

struct ExceptionObjectMaker {
  std::atomic<ExceptionObjectFactory> Factory{nullptr};
};

ExceptionObjectMaker& maker() { return rtl::engine().part<ExceptionObjectMaker>(); }

}  // namespace

void SetExceptionObjectFactory(ExceptionObjectFactory factory) noexcept { maker().Factory.store(factory); }

TObject* MakeExceptionObject(const std::exception_ptr& error) {
  // Loaded once, so that the null test and the call use the same pointer.
  ExceptionObjectFactory factory = maker().Factory.load();
  return factory && error ? factory(error) : nullptr;
}

}  // namespace vcl
