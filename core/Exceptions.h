#pragma once
// The exception hierarchy. Every exception is a TObject with a Message; EAbort
// ends an action silently (the application shows nothing for it).

#include <exception>

#include "core/Object.h"

class Exception : public TObject, public std::exception {
  QV_CLASS(Exception, TObject)
 public:
  Exception() = default;
  explicit Exception(const String& message) : FMessage(message) {}
  Exception(const Exception& other)
      : TObject(), std::exception(other), FMessage(other.FMessage), FHelpContext(other.FHelpContext) {}

  const String& Message() const { return FMessage; }
  void SetMessage(const String& message) {
    FMessage = message;
    FWhat.clear();
  }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer v) { FHelpContext = v; }
  // UTF-8 text of Message, for logs and the test runner.
  const char* what() const noexcept override;

 private:
  String FMessage;
  Integer FHelpContext = 0;
  mutable std::string FWhat;
};

#define QV_EXCEPTION(Name, ParentClass) \
  class Name : public ParentClass {     \
    QV_CLASS(Name, ParentClass)         \
   public:                              \
    using ParentClass::ParentClass;     \
    Name() = default;                   \
    Name(const Name&) = default;        \
  };

QV_EXCEPTION(EAbort, Exception)
QV_EXCEPTION(EHeapException, Exception)
QV_EXCEPTION(EOutOfMemory, EHeapException)
QV_EXCEPTION(EInvalidPointer, EHeapException)
QV_EXCEPTION(EInOutError, Exception)
QV_EXCEPTION(EExternal, Exception)
QV_EXCEPTION(EIntError, EExternal)
QV_EXCEPTION(EDivByZero, EIntError)
QV_EXCEPTION(ERangeError, EIntError)
QV_EXCEPTION(EIntOverflow, EIntError)
QV_EXCEPTION(EMathError, EExternal)
QV_EXCEPTION(EInvalidOp, EMathError)
QV_EXCEPTION(EZeroDivide, EMathError)
QV_EXCEPTION(EOverflow, EMathError)
QV_EXCEPTION(EUnderflow, EMathError)
QV_EXCEPTION(EInvalidCast, Exception)
QV_EXCEPTION(EConvertError, Exception)
QV_EXCEPTION(EAccessViolation, EExternal)
QV_EXCEPTION(EAssertionFailed, Exception)
QV_EXCEPTION(EAbstractError, Exception)
QV_EXCEPTION(EVariantError, Exception)
QV_EXCEPTION(EInvalidOperation, Exception)
QV_EXCEPTION(EListError, Exception)
QV_EXCEPTION(EStringListError, Exception)
QV_EXCEPTION(EBitsError, Exception)
QV_EXCEPTION(EComponentError, Exception)
QV_EXCEPTION(EParserError, Exception)
QV_EXCEPTION(EOutOfResources, Exception)
QV_EXCEPTION(EResNotFound, Exception)
QV_EXCEPTION(EThread, Exception)
QV_EXCEPTION(EStreamError, Exception)
QV_EXCEPTION(EFCreateError, EStreamError)
QV_EXCEPTION(EFOpenError, EStreamError)
QV_EXCEPTION(EFilerError, EStreamError)
QV_EXCEPTION(EReadError, EFilerError)
QV_EXCEPTION(EWriteError, EFilerError)
QV_EXCEPTION(EClassNotFound, EFilerError)
QV_EXCEPTION(EMethodNotFound, EFilerError)
QV_EXCEPTION(EInvalidImage, EFilerError)
// A failed call of the OLE or shell object services.
QV_EXCEPTION(EOleError, Exception)

// A failed system call: the error code and the system's text for it.
class EOSError : public Exception {
  QV_CLASS(EOSError, Exception)
 public:
  using Exception::Exception;
  EOSError() = default;
  EOSError(const EOSError&) = default;
  Cardinal ErrorCode = 0;
};

// Ends the current action without a message.
[[noreturn]] void Abort();

// Raises EAssertionFailed with "<message> (<file>, line <n>)".
void Assert(bool condition, const String& message = u"Assertion failed", const char* file = __builtin_FILE(),
            int line = __builtin_LINE());

// Raises EAbstractError ("Abstract Error") for an operation a class must override.
[[noreturn]] void AbstractError();
