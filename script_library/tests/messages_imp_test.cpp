/*
 * Checks the message records offered to scripts: that they are registered as a name table lists
 * them, and that their fields share bytes, widths and signs as intended. The field tests make a
 * record with newRecord, write a field with put through the record's dispatch pointer and read one
 * back with get, which answers in text such as "int:5". Where a value has to be seen through
 * another record type, the raw bytes are copied across with recordBehind.
 */
#include <gtest/gtest.h>

#include "script_library/messages_imp.h"
#include "script_library/messages_imp_groups.h"
#include "script_library/tests/win_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { messages_imp().start(); }
  void TearDown() override {
    stopStartedUnits();
    // Needed besides stopping the unit, which frees only its lists: its names would otherwise stay
    // registered for the next test.
    rtl::stopEngine();
  }
};

TEST_F(MessagesTest, RegistersTheTablesRecordsAndConstantsInOrder) {
  std::vector<NameEntry> table = readNameTable("messages_imp");
  ASSERT_EQ(namesOfKind(table, "record").size(), 168u);
  ASSERT_EQ(namesOfKind(table, "constant").size(), 377u);
  expectRegistrationsMatch(messages_imp(), table);
}

// Each case writes one field and reads another of the same record.
struct Overlay {
  const char* record;
  const char* written;
  int32_t value;
  const char* read;
  const char* expected;
};

TEST_F(MessagesTest, FieldsNamingTheSameBytesOverlay) {
  // Many rows turn on 16-bit halves, low word first: 0x12345678 gives 0x5678 = 22136 in WParamLo
  // and 0x1234 = 4660 in WParamHi. Writing 9 to Topic, the high word, makes PackedVal 9 * 65536 =
  // 589824. 0xABCD in ResultHi makes 0xABCD0000, which is negative as a signed 32-bit number. The
  // rows expecting 0 show that a write stays out of other fields.
  const Overlay cases[] = {
      {"TMessage", "WParam", 0x12345678, "WParamLo", "int:22136"},
      {"TMessage", "WParam", 0x12345678, "WParamHi", "int:4660"},
      {"TMessage", "LParam", -1, "LParamHi", "int:65535"},
      {"TMessage", "Result", 0x00010002, "ResultLo", "int:2"},
      {"TMessage", "ResultHi", 0xABCD, "Result", "int:-1412628480"},
      {"TMessage", "LParamLo", 7, "LParam", "int:7"},
      {"TMessage", "WParamHi", 1, "LParam", "int:0"},
      {"TWMDDE_Ack", "PackedVal", 0x00050003, "App", "int:3"},
      {"TWMDDE_Ack", "PackedVal", 0x00050003, "Topic", "int:5"},
      {"TWMDDE_Ack", "Topic", 9, "PackedVal", "int:589824"},
      {"TWMMDIActivate", "ChildWnd", 42, "DeactiveWnd", "int:42"},
      {"TWMParentNotify", "ChildWnd", 0x00200010, "XPos", "int:16"},
      {"TWMParentNotify", "Value", 3, "ChildID", "int:3"},
      {"TWMSysCommand", "ActivateWnd", -65535, "YPos", "int:-1"},
      {"TWMHScroll", "ScrollCode", -2, "Pos", "int:0"},
  };
  for (const Overlay& c : cases) {
    // Each row needs a new record with its other bytes at zero; the ResultHi row, for one, counts
    // on an empty low word.
    VariantHolder record = newRecord(c.record);
    ASSERT_EQ(put(record->pdispVal, c.written, {num(c.value)}), automation::S_OK) << c.record << "." << c.written;
    EXPECT_EQ(get(record->pdispVal, c.read), c.expected) << c.record << "." << c.written << " -> " << c.read;
  }
}

TEST_F(MessagesTest, FieldsKeepTheirWidthsAndSigns) {
  VariantHolder key = newRecord("TWMKey");
  // 0x1FFFF has bit 16 set, the first bit past a Word; a wider write would show up in Unused.
  put(key->pdispVal, "CharCode", {num(0x1FFFF)});
  put(key->pdispVal, "Result", {num(-5)});
  put(key->pdispVal, "KeyData", {num(0x7FFFFFFF)});
  EXPECT_EQ(get(key->pdispVal, "CharCode"), "int:65535") << "a Word keeps 16 bits";
  EXPECT_EQ(get(key->pdispVal, "Unused"), "int:0") << "and does not spill into the next field";
  EXPECT_EQ(get(key->pdispVal, "Result"), "int:-5");
  EXPECT_EQ(get(key->pdispVal, "KeyData"), "int:2147483647");

  VariantHolder scroll = newRecord("TWMVScroll");
  put(scroll->pdispVal, "Pos", {num(0xFFFE)});
  EXPECT_EQ(get(scroll->pdispVal, "Pos"), "int:-2") << "a Smallint is signed";

  VariantHolder message = newRecord("TMessage");
  put(message->pdispVal, "Msg", {num(-1)});
  EXPECT_EQ(get(message->pdispVal, "Msg"), "int:-1") << "a Cardinal travels in the script's 32-bit integer";
}

TEST_F(MessagesTest, TruthFieldsStoreTrueAsAllBitsSet) {
  VariantHolder activate = newRecord("TWMActivate");
  put(activate->pdispVal, "Minimized", {boolean(true)});
  EXPECT_EQ(get(activate->pdispVal, "Minimized"), "int:-1") << "truth values read as ordinals, true as -1";
  VariantHolder message = newRecord("TMessage");
  // Copies the bytes over a record of a different type, so the stored truth value can be read
  // through TMessage's plain integer fields.
  recordBehind<messages::MessageData>(message) = recordBehind<messages::MessageData>(activate);
  EXPECT_EQ(get(message->pdispVal, "WParamHi"), "int:65535") << "WordBool true fills its word";
  EXPECT_EQ(get(message->pdispVal, "WParamLo"), "int:0");

  VariantHolder app = newRecord("TWMActivateApp");
  put(app->pdispVal, "Active", {boolean(true)});
  recordBehind<messages::MessageData>(message) = recordBehind<messages::MessageData>(app);
  EXPECT_EQ(get(message->pdispVal, "WParam"), "int:-1") << "LongBool true fills the whole parameter";
  put(app->pdispVal, "Active", {num(0)});
  EXPECT_EQ(get(app->pdispVal, "Active"), "int:0");
}

// A unit that frees only its lists leaves its names until the registry itself goes.
TEST_F(MessagesTest, StopFreesTheListsAndKeepsTheNames) {
  messages_imp().stop();
  EXPECT_TRUE(messages_imp().routines().empty());
  EXPECT_TRUE(messages_imp().constants().empty());
  EXPECT_NE(sc::FindConst("WM_CLOSE"), nullptr);
  EXPECT_NE(sc::FindMethod(nullptr, "TWMKey"), nullptr);
}

}  // namespace
}  // namespace script_library::testing
