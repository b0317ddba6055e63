// How a tracing library finds the library it stands in for and where it
// records: shared by the tracer and by the hosts that put it in place.
//
// The registry names the tracer under the key of each library it traces
// (CodeGeneratorW, CodeGeneratorWKTR, CodeGeneratorWPQ), one copy per key
// (QLTraceGenW, QLTraceGenWKTR, QLTraceGenWPQ). Key kTraceKey holds, under
// the value named by the copy's label (W, WKTR, WPQ), the full path of the
// real library. The calls are recorded, one line each, appended to the file
// that the environment variable kTraceFileVariable names; without it the
// tracer only forwards.
#ifndef QLTOOLS_TRACEKEYS_H
#define QLTOOLS_TRACEKEYS_H

namespace qltrace {

inline constexpr wchar_t kTraceKey[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\Trace";
inline constexpr char kTraceFileVariable[] = "QLTRACE_FILE";
// File names of the three copies, without the library suffix.
inline constexpr char kTracerBaseName[] = "QLTraceGen";
inline constexpr wchar_t kTracerBaseNameWide[] = L"QLTraceGen";

} // namespace qltrace

#endif
