// The least of the platform class library that the code generator bridge
// derives from: a root class and a command-target class, each with nothing
// but a virtual destructor.
#ifndef QLCPU_PLATFORM_CLASSLIBRARY_H
#define QLCPU_PLATFORM_CLASSLIBRARY_H

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    ~CCmdTarget() override = default;
};

#endif
