/*
 * Holds the class entries of the exception hierarchy and the helpers that raise the silent,
 * assertion and abstract-method exceptions. The message is kept as a String, and what() converts
 * it to UTF-8 on demand for callers that know just std::exception.
 */
#include "core/Exceptions.h"

#include "core/Utf.h"

// Each class declared with QV_CLASS in the header has one line here naming the same parent, so a
// new exception needs both.
QV_CLASS_IMPL(Exception, TObject)
QV_CLASS_IMPL(EAbort, Exception)
QV_CLASS_IMPL(EHeapException, Exception)
QV_CLASS_IMPL(EOutOfMemory, EHeapException)
QV_CLASS_IMPL(EInvalidPointer, EHeapException)
QV_CLASS_IMPL(EInOutError, Exception)
QV_CLASS_IMPL(EExternal, Exception)
QV_CLASS_IMPL(EIntError, EExternal)
QV_CLASS_IMPL(EDivByZero, EIntError)
QV_CLASS_IMPL(ERangeError, EIntError)
QV_CLASS_IMPL(EIntOverflow, EIntError)
QV_CLASS_IMPL(EMathError, EExternal)
QV_CLASS_IMPL(EInvalidOp, EMathError)
QV_CLASS_IMPL(EZeroDivide, EMathError)
QV_CLASS_IMPL(EOverflow, EMathError)
QV_CLASS_IMPL(EUnderflow, EMathError)
QV_CLASS_IMPL(EInvalidCast, Exception)
QV_CLASS_IMPL(EConvertError, Exception)
QV_CLASS_IMPL(EAccessViolation, EExternal)
QV_CLASS_IMPL(EAssertionFailed, Exception)
QV_CLASS_IMPL(EAbstractError, Exception)
QV_CLASS_IMPL(EVariantError, Exception)
QV_CLASS_IMPL(EInvalidOperation, Exception)
QV_CLASS_IMPL(EListError, Exception)
QV_CLASS_IMPL(EStringListError, Exception)
QV_CLASS_IMPL(EBitsError, Exception)
QV_CLASS_IMPL(EComponentError, Exception)
QV_CLASS_IMPL(EParserError, Exception)
QV_CLASS_IMPL(EOutOfResources, Exception)
QV_CLASS_IMPL(EResNotFound, Exception)
QV_CLASS_IMPL(EThread, Exception)
QV_CLASS_IMPL(EStreamError, Exception)
QV_CLASS_IMPL(EFCreateError, EStreamError)
QV_CLASS_IMPL(EFOpenError, EStreamError)
QV_CLASS_IMPL(EFilerError, EStreamError)
QV_CLASS_IMPL(EReadError, EFilerError)
QV_CLASS_IMPL(EWriteError, EFilerError)
QV_CLASS_IMPL(EClassNotFound, EFilerError)
QV_CLASS_IMPL(EMethodNotFound, EFilerError)
QV_CLASS_IMPL(EInvalidImage, EFilerError)
QV_CLASS_IMPL(EOleError, Exception)
QV_CLASS_IMPL(EOSError, Exception)

const char* Exception::what() const noexcept {
  // Filled on first use and kept in the object, so the returned pointer stays good until
  // SetMessage clears the text or the object goes.
  if (FWhat.empty()) FWhat = StringToUTF8(FMessage);
  return FWhat.c_str();
}

void Abort() { throw EAbort(u"Operation aborted"); }

void Assert(bool condition, const String& message, const char* file, int line) {
  if (condition) return;
  throw EAssertionFailed(message + u" (" + UTF8ToString(file) + u", line " + UTF8ToString(std::to_string(line)) + u")");
}

void AbstractError() { throw EAbstractError(u"Abstract Error"); }
