/*
 * Gives the event types of events.h their type records, each a function-local static built on the
 * first typeInfo() call; the three filer procedure events register under a name other than their
 * C++ one.
 */
#include "platform/vcl/events.h"

namespace vcl {

VCL_EVENT_TYPE_INFO(TNotifyEvent)
VCL_EVENT_TYPE_INFO(THelpEvent)
VCL_EVENT_TYPE_INFO(TGetStrProc)
VCL_EVENT_TYPE_INFO(TReadComponentsProc)
VCL_EVENT_TYPE_INFO_NAMED(TReaderProcEvent, "TReaderProc")
VCL_EVENT_TYPE_INFO_NAMED(TWriterProcEvent, "TWriterProc")
VCL_EVENT_TYPE_INFO_NAMED(TStreamProcEvent, "TStreamProc")
VCL_EVENT_TYPE_INFO(TReaderError)
VCL_EVENT_TYPE_INFO(TFindMethodEvent)
VCL_EVENT_TYPE_INFO(TReferenceNameEvent)
VCL_EVENT_TYPE_INFO(TSetNameEvent)
VCL_EVENT_TYPE_INFO(TGetChildProc)
VCL_EVENT_TYPE_INFO(TThreadMethod)
VCL_EVENT_TYPE_INFO(TCloseEvent)
VCL_EVENT_TYPE_INFO(TCloseQueryEvent)
VCL_EVENT_TYPE_INFO(TExceptionEvent)
VCL_EVENT_TYPE_INFO(TIdleEvent)
VCL_EVENT_TYPE_INFO(TFDApplyEvent)

}  // namespace vcl
