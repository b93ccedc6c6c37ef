/*
 * Lists the fields that points and rectangles show to scripts, wraps native values in new script
 * objects, and finds the point behind a script value.
 */
#include "script_library/geometry_records.h"

namespace script_library {

using script_component::TQzRecordWrapper;

LIBRARY_WRAPPER_CLASS(TPoint, "TPoint", LIBRARY_FIELD(TPoint, x), LIBRARY_FIELD(TPoint, y))
LIBRARY_WRAPPER_CLASS(TRect, "TRect", LIBRARY_FIELD(TRect, Left), LIBRARY_FIELD(TRect, Top),
                      LIBRARY_FIELD(TRect, Right), LIBRARY_FIELD(TRect, Bottom))

WrapperRef pointWrapper(const TPoint& point) { return wrapRecord<TPointWrapper>(point); }

WrapperRef rectWrapper(const TRect& rect) { return wrapRecord<TRectWrapper>(rect); }

// Callers must test for null, as fromScript does before it copies the point.
const TPoint* pointIn(const automation::Variant& value) { return recordIn<TPointWrapper>(value); }

}  // namespace script_library
