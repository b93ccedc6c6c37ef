/*
 * Checks how the temporary and runtime directories are chosen from the environment, and that
 * private directories end up open to their owner alone. Each test overrides variables or builds a
 * temporary tree, so the results do not depend on the user's real directories.
 */
#include "platform/win32/runtime_dir.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
namespace fs = std::filesystem;

TEST(TempPath, PrefersTmpdirThenTheRuntimeDirectory) {
  ScopedEnv tmp("TMPDIR", "/some/tmp");
  ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1");
  EXPECT_EQ(tempPath(), "/some/tmp");
  ScopedEnv noTmp("TMPDIR", "");
  EXPECT_EQ(tempPath(), "/run/user/1");
}

TEST(RuntimeDir, IsAPrivateSubdirectoryOfTheUsersRuntimeDirectory) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
  EXPECT_EQ(runtimeDir(), dir.path() / "scriptel");
  EXPECT_EQ(fs::status(dir.path() / "scriptel").permissions(), fs::perms::owner_all);
}

TEST(EnsurePrivateDirectory, RefusesWhatOthersCouldEnterOrRedirect) {
  TempDir dir;
  fs::create_directory(dir / "open");
  fs::permissions(dir / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::create_directory(dir / "target");
  fs::permissions(dir / "target", fs::perms::owner_all);
  fs::create_directory_symlink(dir / "target", dir / "link");
  testing::writeFile(dir / "file", "x");
  // Mode 0750 on "open" lets the group in. "link" leads to an acceptable directory but could be
  // repointed, and "link/" matters because a trailing slash makes the system follow the link
  // before looking at it.
  for (const char* name : {"open", "link", "link/", "file"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ensurePrivateDirectory(dir.path() / name), rtl::EInOutError);
  }
  EXPECT_NO_THROW(ensurePrivateDirectory(dir / "target"));
  EXPECT_NO_THROW(ensurePrivateDirectory(dir.path() / "new" / "deeper"));
  EXPECT_EQ(fs::status(dir.path() / "new" / "deeper").permissions(), fs::perms::owner_all);
}

}  // namespace
}  // namespace win32
