/*
 * Builds the class descriptions of the test classes, each once on the first call and shared from
 * then on. They tie published names to fields and put functions into numbered slots, so that a
 * class can be driven through its description alone.
 */
#include "script_component/tests/test_classes.h"

namespace script_component::testing {

// Virtual slot 8 and dynamic index -2 hold Sides in both shape classes.
const vcl::TClass& TShape::staticClass() {
  static const vcl::TClass info(
      "TShape", &vcl::TComponent::staticClass(), []() -> vcl::TObject* { return new TShape(nullptr); },
      {vcl::publishedProperty<&TShape::Width, &TShape::Width>("Width"),
       vcl::publishedProperty<&TShape::Visible, &TShape::Visible>("Visible"),
       vcl::publishedProperty<&TShape::Title, &TShape::Title>("Title"),
       vcl::publishedProperty<&TShape::Ratio>("Ratio"),
       vcl::publishedProperty<&TShape::Partner, &TShape::Partner>("Partner")},
      {}, {{8, reinterpret_cast<void*>(&TShape::sidesSlot)}}, {{-2, reinterpret_cast<void*>(&TShape::sidesSlot)}});
  return info;
}

const vcl::TClass& TSquare::staticClass() {
  // Slot 8 gets TSquare's own function, which gives 40 where a plain Sides() gives 4, so a test
  // can tell the two ways of calling apart.
  static const vcl::TClass info("TSquare", &TShape::staticClass(), []() -> vcl::TObject* { return new TSquare(nullptr); },
                                {}, {}, {{8, reinterpret_cast<void*>(&TSquare::sidesSlot)}});
  return info;
}

const vcl::TClass& TStranger::staticClass() {
  static const vcl::TClass info("TStranger", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

}  // namespace script_component::testing
