// Reads arbitrary bytes as a store file: every read must give an answer or the store's
// error, and a value written into a file that could be read must read back as written,
// with everything else in the file still readable.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/win32/registry_store.h"

namespace {

std::filesystem::path gDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input is written and rewritten with fsync: memory-backed files keep that fast.
  std::error_code error;
  const bool shm = std::filesystem::is_directory("/dev/shm", error);
  std::string pattern =
      ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) / "scriptel-registry-fuzz-XXXXXX")
          .string();
  if (!mkdtemp(pattern.data())) abort();
  gDirectory = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using win32::RootKey;
  const std::filesystem::path file = gDirectory / "HKEY_LOCAL_MACHINE.reg";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  win32::RegistryStore store(gDirectory);
  const char* const key = "SOFTWARE\\QOR-soft\\VEDuvur";
  try {
    store.keyExists(RootKey::LocalMachine, "SOFTWARE");
    store.queryValue(RootKey::LocalMachine, key, "ProcessID");
    store.queryValue(RootKey::LocalMachine, key, "");
  } catch (const rtl::Exception&) {
    return 0;  // a file that cannot be parsed is the store's error
  }
  const win32::RegValue written = win32::RegValue::string("fuzz \"quoted\" \\ text");
  store.setValue(RootKey::LocalMachine, key, "Fuzz", written);
  if (store.queryValue(RootKey::LocalMachine, key, "Fuzz") != written) abort();
  store.queryValue(RootKey::LocalMachine, key, "ProcessID");
  return 0;
}
