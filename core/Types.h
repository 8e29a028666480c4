#pragma once
// The integer, character and string types every layer speaks, and the small
// geometry records that the drawing layers share.

#include <cstdint>
#include <string>

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using ShortInt = int8_t;
using SmallInt = int16_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Word = uint16_t;
using Byte = uint8_t;
using NativeInt = intptr_t;
using NativeUInt = uintptr_t;
// A module: the program, or a library that brings resources of its own
// (core/Resources.h). Here so that the windowing types need no more.
using HMODULE = NativeUInt;
// The module of the running program; 0 means it too.
constexpr HMODULE HInstance = 1;
// The result code of COM-style calls (S_OK and the E_ codes).
using HRESULT = Integer;
using Boolean = bool;
using Single = float;
using Double = double;
using Extended = long double;  // 80-bit on x86, as stored in streams
using TDateTime = double;      // days since 1899-12-30, time as the fraction

using Char = char16_t;
using WideChar = char16_t;
using AnsiChar = char;
using String = std::u16string;  // UTF-16 text
using UnicodeString = std::u16string;
using WideString = std::u16string;
using AnsiString = std::string;  // 8-bit text in the ANSI code page (UTF-8 here)
using RawByteString = std::string;
using UTF8String = std::string;

constexpr Integer MaxInt = INT32_MAX;
constexpr Int64 MaxInt64 = INT64_MAX;

struct TPoint {
  Integer X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  Integer cx = 0, cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and Bottom are exclusive.
struct TRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer x, Integer y) { return {x, y}; }
inline TRect Rect(Integer l, Integer t, Integer r, Integer b) { return {l, t, r, b}; }
inline TRect Bounds(Integer l, Integer t, Integer w, Integer h) { return {l, t, l + w, t + h}; }
