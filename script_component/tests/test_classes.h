// Small native classes the component tests register and drive.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/component.h"

namespace script_component::testing {

class TShape : public vcl::TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  int32_t Width = 0;
  bool Visible = false;
  std::string Title;
  double Ratio = 0.5;
  vcl::TComponent* Partner = nullptr;
  std::vector<int32_t> Cells = std::vector<int32_t>(4, 0);

  int32_t Area() const { return Width * Width; }
  void Grow(int32_t by) { Width += by; }
  virtual int32_t Sides() const { return 0; }
  static int32_t sidesSlot(TShape* self) { return self->Sides(); }
};

class TSquare : public TShape {
  VCL_CLASS
 public:
  using TShape::TShape;
  int32_t Sides() const override { return 4; }
  static int32_t sidesSlot(TShape* self) { return self->Sides() * 10; }
};

// Not a shape: passed where a shape is expected, it must never arrive as one.
class TStranger : public vcl::TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
};

}  // namespace script_component::testing
