// Points and rectangles for scripts: the record wrappers of TPoint and TRect, which routines
// and point-valued properties hand out and take.
#pragma once

#include "platform/vcl/geometry.h"
#include "script_library/record_adapters.h"

namespace script_library {

using vcl::TPoint;
using vcl::TRect;
LIBRARY_RECORD_WRAPPER(TPoint)
LIBRARY_RECORD_WRAPPER(TRect)

using WrapperRef = automation::ComPtr<automation::IDispatch>;

// A new wrapper holding the point or rectangle.
WrapperRef pointWrapper(const TPoint& point);
WrapperRef rectWrapper(const TRect& rect);
// The point a script value holds: a TPoint wrapper; nothing for any other value.
const TPoint* pointIn(const automation::Variant& value);

}  // namespace script_library
