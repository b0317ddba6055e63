// How the project's libraries export their entry points.
//
// QL_EXPORT: the code generator libraries (reference, fake, hostile, tracer,
// recorder), which export what they mark. QL_LISTED_EXPORT: the CPU module, whose .def file
// lists the exports on Windows (so that they keep their plain names); on
// Linux its version script keeps them and hides the rest.
#ifndef QLCPU_PLATFORM_EXPORT_H
#define QLCPU_PLATFORM_EXPORT_H

#if defined(_WIN32)
#define QL_EXPORT __declspec(dllexport)
#define QL_LISTED_EXPORT
#else
#define QL_EXPORT __attribute__((visibility("default")))
#define QL_LISTED_EXPORT __attribute__((visibility("default")))
#endif

#endif
