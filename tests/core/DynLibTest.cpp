/*
 * Loads a real test library and a module registered inside the process, and checks handles, entry
 * point lookup and error texts. The library's folder and name come from build macros. A successful
 * load counts as one reference, and loading the same module again gives the same handle, so the
 * tests release as often as they load. Failed calls give 0, null or false and leave their reason
 * in LastLibraryError. The switches that hide an entry point go by name alone, not by handle, so a
 * test that sets one must take it back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/DynLib.h"
#include "core/Files.h"
#include "core/Utf.h"

namespace {

const String kFolder = UTF8ToString(QV_TEST_LIBRARY_DIR);
const String kName = UTF8ToString(QV_TEST_LIBRARY_NAME);

using TAnswer = int (*)();

bool Contains(const String& text, const String& part) { return text.find(part) != String::npos; }

TEST(DynLib, ALibraryLoadsFromItsFolderAndItsEntryPointAnswers) {
  const HMODULE h = LoadLibraryFrom(kFolder, kName);
  ASSERT_NE(h, 0u) << StringToUTF8(LastLibraryError());
  // The lookup gives an untyped address, so the cast is the only place where the signature is
  // stated. TAnswer must match the library's function, or the call below has undefined behaviour.
  auto answer = reinterpret_cast<TAnswer>(GetProcAddress(h, "qv_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  // A second load is the same module and needs its own release.
  EXPECT_EQ(LoadLibrary(kFolder + u"/" + kName), h);
  // Two loads are open here. The first release leaves one, so the entry point still resolves; the
  // second drops the last one, and from then on the handle is unknown.
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_NE(GetProcAddress(h, "qv_test_answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(LastLibraryError(), u"Invalid module handle");
  EXPECT_EQ(GetProcAddress(h, "qv_test_answer"), nullptr);
}

// A folder whose name is not UTF-8 holds libraries as any other does.
TEST(DynLib, ALibraryLoadsFromAFolderNamedWithAByteThatIsNotUtf8) {
  // The byte E9 at the end starts a UTF-8 sequence that has no continuation. The path is therefore
  // built as raw bytes, and FileNameToString has to carry that byte through String and back
  // unchanged for the file to be found.
  const std::string folder = std::string(QV_TEST_LIBRARY_DIR) + "/caf\xe9";
  const std::string name = QV_TEST_LIBRARY_NAME;
  std::filesystem::create_directories(folder);
  // A failed ASSERT further down returns before the folder is removed, so a copy from an earlier
  // run may still lie here.
  std::filesystem::copy_file(std::string(QV_TEST_LIBRARY_DIR) + "/" + name, folder + "/" + name,
                             std::filesystem::copy_options::overwrite_existing);
  const HMODULE h = LoadLibraryFrom(FileNameToString(folder), kName);
  ASSERT_NE(h, 0u) << StringToUTF8(LastLibraryError());
  EXPECT_EQ(reinterpret_cast<TAnswer>(GetProcAddress(h, "qv_test_answer"))(), 42);
  // from the folder named, not found by name elsewhere
  EXPECT_EQ(LoadLibrary(FileNameToString(folder + "/" + name)), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  std::filesystem::remove_all(folder);
}

TEST(DynLib, AMissingLibraryFailsWithTheSystemsText) {
  // Not in the folder and not on the system's search path either.
  EXPECT_EQ(LoadLibraryFrom(u"/nonexistent", u"libqv-missing.so"), 0u);
  // Reading the text does not use it up: it is read several times, and GetLastError still holds
  // the matching code afterwards.
  EXPECT_TRUE(Contains(LastLibraryError(), u"libqv-missing.so")) << StringToUTF8(LastLibraryError());
  EXPECT_TRUE(Contains(LastLibraryError(), u"No such file or directory"));
  EXPECT_EQ(GetLastError(), ENOENT);

  EXPECT_EQ(LoadLibrary(u"/nonexistent/libqv-missing.so"), 0u);
  EXPECT_TRUE(Contains(LastLibraryError(), u"/nonexistent/libqv-missing.so"));

  // A file that is no library, truncated or of another kind.
  for (const std::string& bytes : {std::string("not a library at all, just some text"), std::string("\x7f"
                                                                                                    "ELF")}) {
    // The second content is just the four ELF magic bytes with no header after them. Its literal
    // is split because E is a hex digit and would otherwise join the \x7f escape.
    const std::string path = "qv-not-a-library.so";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The leading ./ makes this a path. The system's loader looks up a name without a slash on its
    // search path, which need not contain the working directory.
    EXPECT_EQ(LoadLibrary(u"./" + UTF8ToString(path)), 0u);
    EXPECT_TRUE(Contains(LastLibraryError(), u"qv-not-a-library.so")) << StringToUTF8(LastLibraryError());
    EXPECT_EQ(GetLastError(), ENOEXEC);
    std::remove(path.c_str());
  }

  EXPECT_EQ(LoadLibrary(u""), 0u);
  EXPECT_EQ(LastLibraryError(), u"No library name given");
}

TEST(DynLib, AMissingOrSwitchedOffEntryPointIsNullWithItsText) {
  const HMODULE h = LoadLibraryFrom(kFolder, kName);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetProcAddress(h, "qv_no_such_entry"), nullptr);
  EXPECT_TRUE(Contains(LastLibraryError(), u"undefined symbol: qv_no_such_entry")) << StringToUTF8(LastLibraryError());

  // The switch makes an existing symbol look missing, with the same null and the same text as a
  // real gap, while the library stays loaded. Switching it off restores the lookup.
  qvDynLib::SetEntryPointAbsent("qv_test_answer", true);
  EXPECT_EQ(GetProcAddress(h, "qv_test_answer"), nullptr);
  EXPECT_TRUE(Contains(LastLibraryError(), u"undefined symbol: qv_test_answer"));
  qvDynLib::SetEntryPointAbsent("qv_test_answer", false);
  EXPECT_NE(GetProcAddress(h, "qv_test_answer"), nullptr);

  EXPECT_EQ(GetProcAddressByOrdinal(h, 2), nullptr);
  EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(0, "qv_test_answer"), nullptr);
  EXPECT_EQ(LastLibraryError(), u"Invalid module handle");
  FreeLibrary(h);
}

int BuiltinOne() { return 1; }
int BuiltinTwo() { return 2; }

TEST(DynLib, BuiltInModulesAnswerByNameAndOrdinalAndHonourTheSwitches) {
  // An entry is a name, an ordinal and an address. The first is found by name and has ordinal 0,
  // the second has no name and is found by ordinal 644.
  qvDynLib::RegisterBuiltinModule(u"Shell32.dll", {
                                                      {"SHGetFolderLocation", 0, reinterpret_cast<void*>(&BuiltinOne)},
                                                      {nullptr, 644, reinterpret_cast<void*>(&BuiltinTwo)},
                                                  });
  const HMODULE h = LoadLibrary(u"shell32.DLL");
  ASSERT_NE(h, 0u);
  // Module names match in any letter case, and a built-in module is found although the folder does
  // not exist. This is a second reference to the same handle, hence the two releases below.
  EXPECT_EQ(LoadLibraryFrom(u"/nonexistent", u"SHELL32.dll"), h);
  EXPECT_EQ(GetProcAddress(h, "SHGetFolderLocation"), reinterpret_cast<void*>(&BuiltinOne));
  EXPECT_EQ(GetProcAddressByOrdinal(h, 644), reinterpret_cast<void*>(&BuiltinTwo));

  EXPECT_EQ(GetProcAddressByOrdinal(h, 645), nullptr);
  // The text gives the module name as it was registered, not in the spelling used to load it.
  EXPECT_EQ(LastLibraryError(), u"Shell32.dll: no entry point with ordinal 645");
  EXPECT_EQ(GetProcAddress(h, "SHGetPathFromIDListW"), nullptr);
  EXPECT_EQ(LastLibraryError(), u"Shell32.dll: undefined symbol: SHGetPathFromIDListW");

  qvDynLib::SetEntryPointAbsent("SHGetFolderLocation", true);
  EXPECT_EQ(GetProcAddress(h, "SHGetFolderLocation"), nullptr);
  qvDynLib::ClearAbsentEntryPoints();
  EXPECT_NE(GetProcAddress(h, "SHGetFolderLocation"), nullptr);

  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  // Once unregistered, the name falls through to an ordinary library search and fails like any
  // missing file.
  qvDynLib::UnregisterBuiltinModule(u"shell32.dll");
  EXPECT_EQ(LoadLibrary(u"shell32.dll"), 0u);
}

}  // namespace
