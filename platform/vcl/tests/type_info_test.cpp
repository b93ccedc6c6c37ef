/*
 * Describes a small component with an enumeration, a set and an integer property, then reads and
 * writes them through their type information alone. The macros tie names to values, the class
 * lists its properties with their defaults, and the tests go from a property's name to its
 * accessors and its type. Values travel as ordinals, so a set appears as a bit mask.
 */
#include <gtest/gtest.h>

#include "platform/vcl/component.h"

namespace vcl {
namespace {

// The byte underneath is what makes the ordinal type otUByte; the values 0 to 2 are also the
// places of the names given below.
enum class TSide : uint8_t { sdLeft, sdTop, sdRight };
using TSides = TSet<TSide>;
// Has no enumerators but a fixed underlying type, so it can hold any int32_t and still be a type
// of its own with its own identifiers.
enum TShade : int32_t {};
VCL_DECLARE_TYPE_INFO(TSide);
VCL_DECLARE_TYPE_INFO(TSides);
VCL_DECLARE_TYPE_INFO(TShade);

VCL_ENUM_TYPE_INFO(TSide, "sdLeft", "sdTop", "sdRight")
VCL_SET_TYPE_INFO(TSides)
constexpr TIdentMapEntry kShades[] = {{0x000000, "shBlack"}, {0xFFFFFF, "shWhite"}};
VCL_IDENT_TYPE_INFO(TShade, kShades)

class TPlate : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  // Matches the default of 0 published for Side.
  TSide Side = TSide::sdLeft;
  TSides Sides;
  TShade Shade{};
};

// Built once, on the first call, so the class has one address that can be compared. Side alone is
// given a default; Sides is checked below to have none.
const TClass& TPlate::staticClass() {
  static const TClass info("TPlate", &TComponent::staticClass(), []() -> TObject* { return new TPlate(nullptr); },
                           {publishedProperty<&TPlate::Side, &TPlate::Side>("Side", 0),
                            publishedProperty<&TPlate::Sides, &TPlate::Sides>("Sides"),
                            publishedProperty<&TPlate::Shade, &TPlate::Shade>("Shade")});
  return info;
}

TEST(TypeInfo, EnumerationsKnowTheNamesOfTheirValues) {
  const TTypeInfo& side = *typeInfoOf<TSide>();
  EXPECT_EQ(side.Kind, TTypeKind::tkEnumeration);
  EXPECT_STREQ(side.Name, "TSide");
  EXPECT_EQ(side.OrdType, TOrdType::otUByte);
  EXPECT_EQ(GetEnumName(side, 2), "sdRight");
  // Ordinals outside 0 to 2 give an empty name rather than an error.
  EXPECT_EQ(GetEnumName(side, 3), "");
  EXPECT_EQ(GetEnumName(side, -1), "");
  // Names are found without regard to case, and an unknown one gives -1, which is no valid ordinal
  // here.
  EXPECT_EQ(GetEnumValue(side, "SDTOP"), 1);
  EXPECT_EQ(GetEnumValue(side, "sdBottom"), -1);
  const TTypeInfo& boolean = *typeInfoOf<bool>();
  EXPECT_EQ(GetEnumValue(boolean, "true"), 1);
  EXPECT_EQ(GetEnumName(boolean, 0), "False");
}

TEST(TypeInfo, SetsAreTheBitsOfTheirElementsAndNameTheirElementType) {
  const TTypeInfo& sides = *typeInfoOf<TSides>();
  EXPECT_EQ(sides.Kind, TTypeKind::tkSet);
  EXPECT_EQ(sides.CompType, typeInfoOf<TSide>());
  TPlate plate(nullptr);
  const TPropInfo* prop = GetPropInfo(&plate, "Sides");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->Access, TPropAccess::Ordinal);
  // Bits 0 and 2 are sdLeft and sdRight; in the other direction sdTop, with ordinal 1, reads back
  // as 0b010.
  prop->SetOrd(&plate, 0b101);
  EXPECT_TRUE(plate.Sides.contains(TSide::sdLeft));
  EXPECT_FALSE(plate.Sides.contains(TSide::sdTop));
  EXPECT_TRUE(plate.Sides.contains(TSide::sdRight));
  plate.Sides = {TSide::sdTop};
  EXPECT_EQ(prop->GetOrd(&plate), 0b010);
  EXPECT_EQ(prop->Default, kNoDefault);
  EXPECT_EQ(GetPropInfo(&plate, "Side")->Default, 0);
}

TEST(TypeInfo, IntegerTypesMapIdentifiersBothWays) {
  const TTypeInfo& shade = *typeInfoOf<TShade>();
  EXPECT_EQ(shade.Kind, TTypeKind::tkInteger);
  // Starts with a value that neither identifier has, so a successful lookup must have written to
  // it.
  int32_t value = -1;
  EXPECT_TRUE(IdentToInt("SHWHITE", value, shade.Idents));
  EXPECT_EQ(value, 0xFFFFFF);
  EXPECT_FALSE(IdentToInt("shGrey", value, shade.Idents));
  std::string ident;
  EXPECT_TRUE(IntToIdent(0, ident, shade.Idents));
  EXPECT_EQ(ident, "shBlack");
  EXPECT_FALSE(IntToIdent(5, ident, shade.Idents));
  TPlate plate(nullptr);
  // Compares addresses: the property points to the type's single description, not to a copy.
  EXPECT_EQ(GetPropInfo(&plate, "Shade")->PropType, &shade);
}

}  // namespace
}  // namespace vcl
