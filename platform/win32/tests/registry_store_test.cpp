/*
 * Tests a registry kept as REGEDIT4 text files, and the TRegistry class that reads typed values
 * from it. A change parses the file, applies the update and writes the result back, so the tests
 * look both at the answers and at the exact bytes on disk. They also cover what other programs can
 * do to the files: editing them by hand, writing at the same time, replacing them or making them
 * links. A malformed file must stop a change and stay as it was.
 */
#include "platform/win32/registry_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::readFile;
using testing::writeFile;
using ::testing::HasSubstr;

// Relative to the root key and without a leading backslash; TRegistry is given the same key with
// one.
constexpr const char* kKey = "SOFTWARE\\QOR-soft\\VEDuvur";

// The store's directory does not exist at first. Writing a value creates it, but a test that puts
// a file there by hand must create it itself. dir is declared before store, which takes its path.
class RegistryStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  RegistryStore store{dir.path() / "registry"};
  std::filesystem::path hkml() const { return store.filePath(RootKey::LocalMachine); }
};

// Parents are implied by their children's sections: only keys with values, and empty keys
// that nothing else implies, get a section of their own.
TEST_F(RegistryStoreTest, WritesRegedit4WithEveryValueFormAndTheSectionsTheKeysNeed) {
  store.createKey(RootKey::LocalMachine, "SOFTWARE\\Empty");
  store.setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(0x1234));
  store.setValue(RootKey::LocalMachine, kKey, "HomeDir", RegValue::string("C:\\Mail\\ \"x\""));
  // An expandable string has no quoted form in the file: it is written as hex(2), its bytes
  // followed by the closing NUL.
  store.setValue(RootKey::LocalMachine, kKey, "Path", RegValue::string("%HOME%", REG_EXPAND_SZ));
  // The empty name is the key's default value, written as @.
  store.setValue(RootKey::LocalMachine, kKey, "", RegValue::string("default"));
  store.setValue(RootKey::LocalMachine, kKey, "Blob", RegValue{REG_BINARY, {0x00, 0xab}});
  // A quoted string must stay on one line, so a text with a line break is written as hex(1).
  store.setValue(RootKey::LocalMachine, kKey, "Lines", RegValue::string("a\nb"));
  // Values keep the order in which they were set, and dwords are padded to eight hex digits.
  EXPECT_EQ(readFile(hkml()),
            "REGEDIT4\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Empty]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QOR-soft\\VEDuvur]\r\n"
            "\"ProcessID\"=dword:00001234\r\n"
            "\"HomeDir\"=\"C:\\\\Mail\\\\ \\\"x\\\"\"\r\n"
            "\"Path\"=hex(2):25,48,4f,4d,45,25,00\r\n"
            "@=\"default\"\r\n"
            "\"Blob\"=hex:00,ab\r\n"
            "\"Lines\"=hex(1):61,0a,62,00\r\n\r\n");
}

TEST_F(RegistryStoreTest, ReadsBackWhatItWroteWithNamesInAnyCase) {
  RegValue text = RegValue::string("C:\\Mail\\");
  // A list of strings, each ended by a NUL, with one more NUL to end the list; these inner NULs
  // have to survive the trip.
  RegValue odd{REG_MULTI_SZ, {'a', 0, 'b', 0, 0}};
  store.setValue(RootKey::LocalMachine, kKey, "HomeDir", text);
  store.setValue(RootKey::LocalMachine, kKey, "List", odd);
  // A second store has parsed nothing yet, so its answers must come from the file.
  RegistryStore reopened(store.directory());
  EXPECT_EQ(reopened.queryValue(RootKey::LocalMachine, "software\\qor-SOFT\\veduvur", "HOMEDIR"), text);
  // Backslashes around the key name are ignored.
  EXPECT_EQ(reopened.queryValue(RootKey::LocalMachine, "\\SOFTWARE\\QOR-soft\\VEDuvur\\", "List"), odd);
  EXPECT_EQ(reopened.queryValue(RootKey::LocalMachine, kKey, "Missing"), std::nullopt);
  EXPECT_EQ(reopened.queryValue(RootKey::CurrentUser, kKey, "HomeDir"), std::nullopt);
}

TEST_F(RegistryStoreTest, ReplacesAndDeletesValues) {
  store.setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(1));
  // The same name in another case replaces the value instead of adding a second one, and the
  // spelling of the first write stays in the file.
  store.setValue(RootKey::LocalMachine, kKey, "processid", RegValue::dword(2));
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "ProcessID"), RegValue::dword(2));
  EXPECT_THAT(readFile(hkml()), HasSubstr("\"ProcessID\"=dword:00000002"));
  EXPECT_TRUE(store.deleteValue(RootKey::LocalMachine, kKey, "PROCESSID"));
  EXPECT_FALSE(store.deleteValue(RootKey::LocalMachine, kKey, "ProcessID"));
  // A key outlives its last value.
  EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, kKey));
}

TEST_F(RegistryStoreTest, CreatesKeysWithTheirParents) {
  EXPECT_FALSE(store.keyExists(RootKey::LocalMachine, kKey));
  store.createKey(RootKey::LocalMachine, kKey);
  EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, "SOFTWARE\\QOR-soft"));
  EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, kKey));
  EXPECT_FALSE(store.keyExists(RootKey::LocalMachine, "SOFTWARE\\Other"));
}

TEST_F(RegistryStoreTest, ParsesHandWrittenFiles) {
  std::filesystem::create_directories(store.directory());
  // Takes a byte order mark, bare line feeds, comments, hex data continued after a backslash, and
  // blanks after a value. These are forms the store accepts but does not write itself.
  writeFile(hkml(),
            "\xEF\xBB\xBFREGEDIT4\n"
            "; a comment\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QOR-soft\\VEDuvur]\n"
            "\"ProcessID_max\"=dword:1\n"
            "\"Long\"=hex:01,02,\\\n"
            "  03,04\n"
            "\"Typed\"=hex(4):05,00,00,00\n"
            "\"Text\"=\"a\\\"b\"   \n");
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "ProcessID_max"), RegValue::dword(1));
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "Long"), (RegValue{REG_BINARY, {1, 2, 3, 4}}));
  // hex(4) is a dword given as bytes, lowest first: 05,00,00,00 is 5.
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "Typed"), RegValue::dword(5));
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "Text"), RegValue::string("a\"b"));
}

TEST_F(RegistryStoreTest, RefusesMalformedFilesNamingTheLineAndKeepsThemIntact) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Lines count from 1. Nine hex digits are too many for a dword, and a single backslash before
  // the M of Mail is no escape: a path needs its backslashes doubled.
  const Case cases[] = {
      {"[HKEY_LOCAL_MACHINE\\A]\n", "line 1: not a REGEDIT4 file"},
      {"REGEDIT4\n\"x\"=dword:1\n", "line 2: value outside a key"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n", "line 2: key outside HKEY_LOCAL_MACHINE"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", "line 2: unterminated key name"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", "line 3: bad dword"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"C:\\Mail\"\n", "line 3: bad escape in a string"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:1,,2\n", "line 3: bad hex byte"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(z):00\n", "line 3: bad value type"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=1\n", "line 3: expected a value name"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"\n", "line 3: expected '='"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", "line 3: unterminated string"},
  };
  std::filesystem::create_directories(store.directory());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(hkml(), c.text);
    try {
      // The change has nothing to do with the bad line, but the file is parsed as a whole first
      // and the error comes before anything is written.
      store.setValue(RootKey::LocalMachine, "A", "y", RegValue::dword(1));
      ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& e) {
      EXPECT_EQ(e.message(), hkml().string() + ": " + c.error);
    }
    // Byte for byte as before: rewriting it would lose what the parser could not read.
    EXPECT_EQ(readFile(hkml()), c.text);
  }
}

// Four processes add 25 values each to one key. If the lock did not cover both the read and the
// write, one process would write back a copy that lacks another's latest value, and some of the
// 100 would be gone.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoUpdate) {
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it runs neither the remaining tests nor the fixture's
    // cleanup, which would delete the directory under the others.
    if (pid == 0) {
      for (int i = 0; i < kValuesEach; ++i)
        store.setValue(RootKey::LocalMachine, kKey, "v" + std::to_string(w) + "_" + std::to_string(i),
                       RegValue::dword(i));
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValuesEach; ++i)
      EXPECT_EQ(store.queryValue(RootKey::LocalMachine, kKey, "v" + std::to_string(w) + "_" + std::to_string(i)),
                RegValue::dword(i));
  // Nothing but the hive and its lock is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.directory()), {}), 2);
}

// A hive of many keys, or of one very deep key, costs time and space in proportion to its
// size: 16,000 sibling keys and one key 16,000 levels deep read and change at once, and the
// deep key is written as one section.
TEST_F(RegistryStoreTest, LargeHivesReadAndChangeInTimeProportionalToTheirSize) {
  std::string text = "REGEDIT4\r\n\r\n";
  for (int i = 0; i < 16000; ++i) text += "[HKEY_LOCAL_MACHINE\\Wide\\K" + std::to_string(i) + "]\r\n\"v\"=dword:1\r\n";
  // Each level is just two characters, so the time measured is that of the depth and not of long
  // names.
  std::string deep = "Deep";
  for (int i = 0; i < 16000; ++i) deep += "\\d";
  text += "[HKEY_LOCAL_MACHINE\\" + deep + "]\r\n";
  std::filesystem::create_directories(store.directory());
  writeFile(hkml(), text);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(store.queryValue(RootKey::LocalMachine, "wide\\k15999", "V"), RegValue::dword(1));
  EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, deep));
  store.setValue(RootKey::LocalMachine, deep, "x", RegValue::dword(2));
  store.setValue(RootKey::LocalMachine, "Wide\\K0", "w", RegValue::dword(3));
  // A new store has to parse the rewritten file, so the time limit covers reading the store's own
  // output too.
  EXPECT_EQ(RegistryStore(store.directory()).queryValue(RootKey::LocalMachine, deep, "x"), RegValue::dword(2));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A section for every ancestor of the deep key would repeat its path at each length, about 2 ×
  // (1 + ... + 16,000), or 256 million characters. Normal rewriting adds far less: dword:1 becomes
  // dword:00000001 and a blank line follows, nine characters a section.
  EXPECT_LT(std::filesystem::file_size(hkml()), 2 * text.size());
}

// Rekindle's reads (open with create, two numbers, two texts) parse the file once; a file
// another writer replaced is read afresh.
TEST_F(RegistryStoreTest, ReadsAreAnsweredFromOneParseUntilTheFileChanges) {
  // A separate store on the same directory, so its writes do not count as parses of the store
  // under test.
  RegistryStore writer(store.directory());
  writer.setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(5));
  TRegistry registry(store, RootKey::LocalMachine);
  // Create is allowed, but the key exists already, so the file is not changed and the first parse
  // stays good.
  ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\QOR-soft\\VEDuvur", true));
  EXPECT_EQ(registry.ReadInteger("ProcessID"), 5);
  EXPECT_EQ(registry.ReadString("HomeDir"), "");
  EXPECT_EQ(registry.ReadString("BinLog"), "");
  EXPECT_EQ(registry.ReadInteger("ProcessID"), 5);
  // Opening the key and four reads, two of them for missing values, cost one parse together.
  EXPECT_EQ(store.parses(), 1u);

  // Changes one digit and leaves the file's length as it was, so the size alone cannot reveal the
  // change.
  writer.setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(6));
  EXPECT_EQ(registry.ReadInteger("ProcessID"), 6);
  EXPECT_EQ(store.parses(), 2u);
}

// A store file that is a link is written through to the file it names, which keeps its
// permissions; a link to nothing, as store file or lock file, is refused and left alone.
TEST_F(RegistryStoreTest, LinkedStoreFilesAreWrittenThroughAndDanglingLinksRefused) {
  std::filesystem::create_directories(store.directory());
  const std::filesystem::path target = dir.path() / "shared.reg";
  writeFile(target, "REGEDIT4\r\n");
  // Permissions of its own, to show that the write keeps them.
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  std::filesystem::create_symlink(target, hkml());
  store.setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(7));
  // Renaming a new file over the link's own path would have replaced the link and left the target
  // outdated.
  EXPECT_TRUE(std::filesystem::is_symlink(hkml()));
  EXPECT_THAT(readFile(target), HasSubstr("\"ProcessID\"=dword:00000007"));
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));

  const std::filesystem::path nowhere = dir.path() / "nowhere";
  // Puts a dangling link in the place of the given file and expects a write to fail. The store is
  // new on each call, so nothing parsed earlier can answer for the file.
  auto expectRefused = [&](const std::filesystem::path& link) {
    SCOPED_TRACE(link);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(nowhere, link);
    try {
      RegistryStore(store.directory()).setValue(RootKey::LocalMachine, kKey, "ProcessID", RegValue::dword(8));
      ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& e) {
      EXPECT_THAT(e.message(), HasSubstr("a link to no file"));
    }
    // Opening the link for creation would have made the file it points to.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
  };
  // Appends to the file name without a separator, on a copy of the path. The helper removes the
  // lock file the first write left, then its own link, so the next call meets an ordinary lock.
  expectRefused(std::filesystem::path(hkml()) += ".lock");
  // This removes the good link, not its target, which must still hold 7 and not 8.
  expectRefused(hkml());
  EXPECT_THAT(readFile(target), HasSubstr("\"ProcessID\"=dword:00000007"));
}

// The program's own setting comes first and is used as it stands; below the two configuration
// directories the store adds its own subdirectory. The blocks end one setting before the next
// source is tried.
TEST(RegistryDirectory, ComesFromTheSettingThenTheUsersConfigDirectory) {
  {
    ScopedEnv dir("SCRIPTEL_REGISTRY_DIR", "/x/registry");
    EXPECT_EQ(RegistryStore::defaultDirectory(), "/x/registry");
  }
  ScopedEnv dir("SCRIPTEL_REGISTRY_DIR", "");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryStore::defaultDirectory(), "/cfg/scriptel/registry");
  }
  ScopedEnv config("XDG_CONFIG_HOME", "");
  ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(RegistryStore::defaultDirectory(), "/home/u/.config/scriptel/registry");
}

// TRegistry's reading rules.
class TRegistryTest : public RegistryStoreTest {
 protected:
  // Writes through the store, since the TRegistry object here is for reading.
  void set(const char* name, const RegValue& value) { store.setValue(RootKey::LocalMachine, kKey, name, value); }
  // Opens without creating, so a value must have been set first or the check fails.
  TRegistry open() {
    TRegistry registry(store, RootKey::LocalMachine);
    EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\QOR-soft\\VEDuvur", false));
    return registry;
  }
  // Returns the message of a registry error, or "no error" when the read succeeds. Another kind of
  // exception passes through and fails the test.
  static std::string errorOf(const std::function<void()>& read) {
    try {
      read();
    } catch (const ERegistryException& e) {
      return e.message();
    }
    return "no error";
  }
};

// Failures come in two kinds. A missing value, or one longer than the four-byte buffer, fails the
// read itself; one that fits is read and then refused if it is not a dword of exactly four bytes.
// So "12345", six bytes with its NUL, and "1", two bytes, give different messages.
TEST_F(TRegistryTest, ReadIntegerTakesOnlyFourByteDwords) {
  set("Five", RegValue::dword(5));
  set("Negative", RegValue::dword(0xFFFFFFFF));
  set("Short", RegValue::string("1"));        // 2 bytes: read, then refused by type
  set("Long", RegValue::string("12345"));     // 6 bytes: does not fit the buffer
  set("Binary", RegValue{REG_BINARY, {1, 0, 0, 0}});
  set("Half", RegValue{REG_DWORD, {1, 0}});
  TRegistry registry = open();
  EXPECT_EQ(registry.ReadInteger("five"), 5);
  // All 32 bits are taken as a signed number, so 0xFFFFFFFF reads as -1.
  EXPECT_EQ(registry.ReadInteger("Negative"), -1);
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Missing"); }), "Сбой при получении даты для 'Missing'");
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Long"); }), "Сбой при получении даты для 'Long'");
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Short"); }), "Неверный тип данных для 'Short'");
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Binary"); }), "Неверный тип данных для 'Binary'");
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Half"); }), "Неверный тип данных для 'Half'");
}

TEST_F(TRegistryTest, ReadStringStopsAtTheFirstNulAndRefusesOtherTypes) {
  set("Home", RegValue::string("/mail/"));
  set("Expand", RegValue::string("%HOME%/x", REG_EXPAND_SZ));
  set("Nul", RegValue{REG_SZ, {'a', 'b', 0, 'c', 0}});
  set("Empty", RegValue{REG_SZ, {}});
  set("Number", RegValue::dword(5));
  TRegistry registry = open();
  EXPECT_EQ(registry.ReadString("Home"), "/mail/");
  // The variable in an expandable string is returned as written, not replaced.
  EXPECT_EQ(registry.ReadString("Expand"), "%HOME%/x");
  EXPECT_EQ(registry.ReadString("Nul"), "ab");
  EXPECT_EQ(registry.ReadString("Empty"), "");
  // Unlike ReadInteger, a missing text is not an error.
  EXPECT_EQ(registry.ReadString("Missing"), "");
  EXPECT_EQ(errorOf([&] { registry.ReadString("Number"); }), "Неверный тип данных для 'Number'");
}

TEST_F(TRegistryTest, AKeyThatCannotBeOpenedFailsTheReads) {
  std::filesystem::create_directories(store.directory());
  writeFile(hkml(), "garbage");
  TRegistry registry(store, RootKey::LocalMachine);
  // The parse error does not escape: OpenKey answers false even though it may create the key.
  EXPECT_FALSE(registry.OpenKey("\\SOFTWARE\\QOR-soft\\VEDuvur", true));
  // With no key open a number fails as if the value were missing, while a text reads as empty.
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("ProcessID_max"); }), "Сбой при получении даты для 'ProcessID_max'");
  EXPECT_EQ(registry.ReadString("HomeDir"), "");
  // The attempt to create the key must not have overwritten the unreadable file.
  EXPECT_EQ(readFile(hkml()), "garbage");
}

TEST_F(TRegistryTest, OpenKeyCreatesOnlyWhenAllowedAndResolvesRelativeNames) {
  TRegistry registry(store, RootKey::LocalMachine);
  EXPECT_FALSE(registry.OpenKey("\\SOFTWARE\\QOR-soft", false));
  EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\QOR-soft", true));
  // Without a leading backslash the name is taken below the key that is open now, so this creates
  // VEDuvur under QOR-soft.
  EXPECT_TRUE(registry.OpenKey("VEDuvur", true));
  EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, kKey));
  EXPECT_EQ(ERegistryException("x").className(), std::string("ERegistryException"));
  EXPECT_TRUE(ERegistryException("x").inheritsFrom("exception"));
}

}  // namespace
}  // namespace win32
