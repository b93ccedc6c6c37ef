/*
 * Pins down how a string list behaves as text, as name and value pairs, as a sorted set and as a
 * holder of objects. Tables of cases run through one loop and compare the whole list, so an item
 * lost or added shows as well as a wrong one. Many expectations depend on the steps before them,
 * since edits, sorting and settings such as Duplicates and the case rule act on the same list.
 * Errors are checked by message and by the contents left behind, and notifications by counting
 * them.
 */
#include "platform/vcl/string_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"

namespace vcl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies the items in index order, so that a whole list can be compared at once.
std::vector<std::string> strings(const TStrings& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Adds one by one, so a list that is already sorted would reorder the values; the tests here fill
// first and sort later.
void fill(TStrings& list, std::initializer_list<const char*> values) {
  for (const char* v : values) list.Add(v);
}

// Expectations checked against the class library's behaviour with the Free Pascal compiler.
TEST(TStringList, CommaTextQuotesWhatNeedsItAndParsesQuotesBlanksAndDelimiters) {
  TStringList list;
  fill(list, {"a b", "c,d", "e\"f", "", "plain", "x'", "\ttab"});
  // Blanks, the delimiter, the quote and a tab call for quotes, and a quote inside is doubled. An
  // apostrophe does not, and an empty string among others is simply nothing between two commas.
  EXPECT_EQ(list.CommaText(), "\"a b\",\"c,d\",\"e\"\"f\",,plain,x',\"\ttab\"");
  list.Clear();
  list.Add("");
  // A lone empty string needs its quotes: written as nothing, it would read back as a list without
  // items.
  EXPECT_EQ(list.CommaText(), "\"\"");

  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // Blanks separate items as commas do, and a run of them counts once. A comma at the end opens an
  // empty item, blanks at the end do not. A closing quote ends its item, so "a"b gives two, and a
  // missing one is taken to be at the end of the text.
  const Case cases[] = {
      {"one, \"two three\",four  five,\"a\"\"b\",,\"\" ,  x", {"one", "two three", "four", "five", "a\"b", "", "", "x"}},
      {"", {}},
      {"   ", {}},
      {"a,", {"a", ""}},
      {"a, ", {"a", ""}},
      {"\"abc", {"abc"}},
      {"\"a\"b", {"a", "b"}},
      {"x\ty", {"x", "y"}},
  };
  for (const Case& c : cases) {
    list.SetCommaText(c.text);
    EXPECT_EQ(strings(list), c.items) << c.text;
    TStringList again;
    // The text written may differ from the text read, but it must parse to the same items.
    again.SetCommaText(list.CommaText());
    EXPECT_EQ(strings(again), c.items) << "round trip of " << c.text;
  }
}

TEST(TStringList, DelimitedTextUsesTheListsDelimiterAndQuote) {
  TStringList list;
  list.Delimiter = ';';
  list.QuoteChar = '\'';
  // The blank after the quoted item separates too, and the doubled quote stands for one.
  list.SetDelimitedText("a;'b;c' d;'it''s'");
  EXPECT_THAT(strings(list), ElementsAre("a", "b;c", "d", "it's"));
  EXPECT_EQ(list.DelimitedText(), "a;'b;c';d;'it''s'");
  // CommaText keeps to the comma and the double quote whatever the list's own settings are, so
  // neither "b;c" nor "it's" is quoted.
  EXPECT_EQ(list.CommaText(), "a,b;c,d,it's");
}

TEST(TStringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // CR LF is one break but LF CR is two, hence two empty lines. A break at the very end closes the
  // last line and does not open another.
  const Case cases[] = {
      {"a=1\r\nb=2\nc\rd=4=5\r\n", {"a=1", "b=2", "c", "d=4=5"}},
      {"", {}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
      {"x\n\ny", {"x", "", "y"}},
      {"no break", {"no break"}},
  };
  TStringList list;
  for (const Case& c : cases) {
    list.SetTextStr(c.text);
    EXPECT_EQ(strings(list), c.lines) << c.text;
  }
  list.SetTextStr("a\nb");
  // Each line gets a break, so the text gains one at the end that the input did not have.
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}

TEST(TStringList, NamesAndValuesFindTheFirstPairWithoutRegardToCase) {
  TStringList list;
  list.SetTextStr("a=1\nB=2\nc\nd=4=5\n x = 6\nЖук=7");
  // The first "=" divides name from value. A line without one has an empty name, and blanks around
  // a name belong to it.
  EXPECT_THAT((std::vector<std::string>{list.Names(0), list.Names(2), list.Names(3), list.Names(4)}),
              ElementsAre("a", "", "d", " x "));
  EXPECT_EQ(list.Values("b"), "2");
  EXPECT_EQ(list.Values("d"), "4=5");
  EXPECT_EQ(list.Values("c"), "");
  EXPECT_EQ(list.Values(" x "), " 6");
  EXPECT_EQ(list.Values("жук"), "7");
  EXPECT_EQ(list.IndexOfName("D"), 3);
  EXPECT_EQ(list.IndexOfName("x"), -1);

  // Replaces "B=2" in place and takes the name as it is given here, so the line becomes "b=20".
  list.SetValues("b", "20");
  list.SetValues("new", "v");
  // An empty value removes the pair, while for a name that is not there it adds nothing.
  list.SetValues("a", "");
  list.SetValues("missing", "");
  EXPECT_THAT(strings(list), ElementsAre("b=20", "c", "d=4=5", " x = 6", "Жук=7", "new=v"));
}

TEST(TStringList, SortFollowsTheClassLibraryOrderWithoutRegardToCase) {
  TStringList list;
  fill(list, {"b", "C", "a", "_", "Z", "10", "9", "ä"});
  list.SetCaseSensitive(true);
  list.Sort();
  // Capitals come before small letters, with "_" (0x5F) between "Z" (0x5A) and "a" (0x61).
  EXPECT_THAT(strings(list), ElementsAre("10", "9", "C", "Z", "_", "a", "b", "ä"));
  list.SetCaseSensitive(false);
  list.Sort();
  // "_" still comes before the letters; comparing capitals by their codes would put it behind "Z".
  EXPECT_THAT(strings(list), ElementsAre("10", "9", "_", "a", "b", "C", "Z", "ä"));
}

TEST(TStringList, SortedListAddsInPlaceAsDuplicatesSays) {
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("m"), 0);
  EXPECT_EQ(list.Add("c"), 0);
  // The list is now c, m, x, and Add returns the place the string took.
  EXPECT_EQ(list.Add("x"), 2);
  EXPECT_EQ(list.Add("M"), 1);  // dupIgnore: the index of the one already there
  EXPECT_EQ(list.Count(), 3);
  list.Duplicates = TDuplicates::dupAccept;
  // The new "M" goes in front of its equal, giving c, M, m, x.
  EXPECT_EQ(list.Add("M"), 1);
  EXPECT_EQ(list.Count(), 4);
  list.Duplicates = TDuplicates::dupError;
  try {
    list.Add("c");
    ADD_FAILURE();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.message(), "String list does not allow duplicates");
  }

  int32_t index = -1;
  EXPECT_TRUE(list.Find("m", index));
  EXPECT_EQ(index, 1);  // the first of the equal ones
  EXPECT_FALSE(list.Find("n", index));
  EXPECT_EQ(index, 3);  // where it belongs
  // The search in a sorted list follows the same case rule: "X" finds "x" at 3.
  EXPECT_EQ(list.IndexOf("X"), 3);
  EXPECT_EQ(list.IndexOf("y"), -1);

  // Sorting by case afterwards re-sorts, so that Find keeps working.
  TStringList cased;
  fill(cased, {"b", "A", "a", "B"});
  cased.SetSorted(true);
  // The order without regard to case would mislead a binary search that regards it, so the change
  // has to sort again at once.
  cased.SetCaseSensitive(true);
  EXPECT_THAT(strings(cased), ElementsAre("A", "B", "a", "b"));
  EXPECT_TRUE(cased.Find("a", index));
  EXPECT_EQ(index, 2);
}

TEST(TStringList, FindOnAnUnsortedListIsAnError) {
  TStringList list;
  fill(list, {"b", "a"});
  int32_t index = 0;
  // Find relies on the order and refuses a list without one; IndexOf works on any list.
  EXPECT_THROW(list.Find("a", index), EListError);
  EXPECT_EQ(list.IndexOf("A"), 1);
}

TEST(TStringList, ForbiddenEditsRaiseAndLoseNothing) {
  struct Case {
    bool sorted;
    std::function<void(TStringList&)> action;
    const char* message;
  };
  // Three items allow the indexes 0 to 2 and no capacity below 3. The sorted cases use valid
  // indexes, so it is the sorting that refuses them.
  const Case cases[] = {
      {false, [](TStringList& l) { l.Get(3); }, "List index out of bounds (3)"},
      {false, [](TStringList& l) { l.Delete(-1); }, "List index out of bounds (-1)"},
      {false, [](TStringList& l) { l.Insert(4, "x"); }, "List index out of bounds (4)"},
      {false, [](TStringList& l) { l.PutObject(3, nullptr); }, "List index out of bounds (3)"},
      {false, [](TStringList& l) { l.Exchange(0, 3); }, "List index out of bounds (3)"},
      {false, [](TStringList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
      {false, [](TStringList& l) { l.Move(5, 0); }, "List index out of bounds (5)"},
      {false, [](TStringList& l) { l.SetCapacity(2); }, "List capacity out of bounds (2)"},
      {true, [](TStringList& l) { l.Insert(0, "x"); }, "Operation not allowed on sorted string list"},
      {true, [](TStringList& l) { l.Put(0, "x"); }, "Operation not allowed on sorted string list"},
      {true, [](TStringList& l) { l.Move(0, 2); }, "Operation not allowed on sorted string list"},
  };
  for (const Case& c : cases) {
    TStringList list;
    fill(list, {"a", "b", "c"});
    // The items are already in order, so sorting moves nothing and one expected result serves both
    // kinds of case.
    list.SetSorted(c.sorted);
    try {
      c.action(list);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_THAT(strings(list), ElementsAre("a", "b", "c")) << c.message;
  }
}

TEST(TStringList, EditsCarryTheirObjects) {
  // The objects are locals: the list holds pointers to them and must not free them.
  TObject one, two, three;
  TStringList list;
  list.AddObject("one", &one);
  list.AddObject("two", &two);
  list.InsertObject(0, "three", &three);
  // From three, one, two the move makes one, two, three, and the exchange then two, one, three.
  list.Move(0, 2);
  list.Exchange(0, 1);
  EXPECT_THAT(strings(list), ElementsAre("two", "one", "three"));
  EXPECT_EQ(list.Objects(0), &two);
  EXPECT_EQ(list.Objects(2), &three);
  EXPECT_EQ(list.IndexOfObject(&one), 1);
  // Changes the string and leaves the object at its index.
  list.Put(1, "uno");
  EXPECT_EQ(list.Objects(1), &one);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfObject(&two), -1);
}

TEST(TStringList, AssignAndAddStringsCopyStringsAndObjectsAndSurviveThemselves) {
  TObject marker;
  TStringList source;
  source.AddObject("x", &marker);
  source.Add("y");
  TStringList copy;
  copy.Add("old");
  copy.Assign(&source);
  EXPECT_THAT(strings(copy), ElementsAre("x", "y"));
  EXPECT_EQ(copy.Objects(0), &marker);
  EXPECT_TRUE(copy.Equals(source));

  // Clearing the target before copying would empty the source as well, since they are the same
  // list.
  copy.Assign(&copy);
  EXPECT_THAT(strings(copy), ElementsAre("x", "y"));
  // The list grows while it is being read, so the copy has to stop at the two items it began with.
  copy.AddStrings(copy);
  EXPECT_THAT(strings(copy), ElementsAre("x", "y", "x", "y"));
  EXPECT_FALSE(copy.Equals(source));

  TPersistent other;
  EXPECT_THROW(copy.Assign(&other), rtl::EConvertError);
  try {
    copy.Assign(nullptr);
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.message(), "Cannot assign a nil to a TStringList");
  }
}

// Counts the notifications a list sends.
struct TListWatcher : TObject {
  int changing = 0, changed = 0;
  void Changing(TObject*) { ++changing; }
  void Changed(TObject*) { ++changed; }
};

TEST(TStringList, UpdatesGroupChangeNotifications) {
  // Declared before the list, so the handlers' target outlives the list that calls it.
  TListWatcher watcher;
  TStringList list;
  list.OnChanging = MethodHandler<TNotifyEvent, &TListWatcher::Changing>(&watcher);
  list.OnChange = MethodHandler<TNotifyEvent, &TListWatcher::Changed>(&watcher);
  list.Add("a");
  EXPECT_EQ(watcher.changed, 1);
  // The outermost BeginUpdate sends OnChanging once. The edits and the nested pair stay silent,
  // and the last EndUpdate sends the one OnChange.
  list.BeginUpdate();
  list.SetTextStr("x\ny\nz");
  list.Sort();
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(watcher.changed, 1);
  EXPECT_EQ(watcher.changing, 2);  // the update's start
  list.EndUpdate();
  EXPECT_EQ(watcher.changed, 2);
  list.Clear();
  list.Clear();  // nothing to clear: no notification
  EXPECT_EQ(watcher.changed, 3);
  EXPECT_EQ(watcher.changing, watcher.changed);
}

}  // namespace
}  // namespace vcl
