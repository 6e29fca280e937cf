#include "adapters/win32/OpenFileNameExchange.h"

#include "services/SaveFileDialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace quintarn {
namespace {

using namespace std::string_literals;

// The record as the save routines build it for the frame dialog, in a folder named beyond ASCII.
SaveFileDialogRecord frameRecord(std::uint32_t flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY)
{
    return SaveFileDialogs::buildRecord("", "", "Bitmap files (*.bmp)|*.bmp", 1, "C:\\Zeitraffer – Café 時間",
                                        "Save Frame As Bitmap File", "bmp", 5150, flags);
}

std::wstring_view text(const wchar_t* pointer)
{
    return pointer != nullptr ? std::wstring_view(pointer) : std::wstring_view(L"(none)");
}

// What the dialog leaves in the exchange when the user confirms `path` (one file).
void confirm(OpenFileNameExchange& exchange, const std::wstring& path, DWORD filterIndex = 1)
{
    std::wstring& buffer = exchange.fileBuffer();
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(path.size() + 1), L'\0');
    buffer.replace(0, path.size(), path);
    OPENFILENAMEW& native = exchange.native();
    native.nFileOffset = static_cast<WORD>(path.rfind(L'\\') + 1);
    native.nFilterIndex = filterIndex;
}

TEST(OpenFileNameExchange, HandsTheRecordToTheDialogInUtf16)
{
    SaveFileDialogRecord record = frameRecord();
    record.lpstrFile.replace(0, 10, "Café.bmp\0"s);
    OpenFileNameExchange exchange(record);
    const OPENFILENAMEW& native = exchange.native();

    EXPECT_EQ(native.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(native.hwndOwner, reinterpret_cast<HWND>(5150));
    EXPECT_EQ(native.hInstance, nullptr);
    // The separators and the closing pair reach the dialog, and two more NULs guard its end.
    EXPECT_EQ(std::wstring(native.lpstrFilter, 30), L"Bitmap files (*.bmp)\0*.bmp\0\0\0\0"s);
    EXPECT_EQ(native.lpstrCustomFilter, nullptr);
    EXPECT_EQ(native.nMaxCustFilter, 0u);
    EXPECT_EQ(native.nFilterIndex, 1u);
    EXPECT_EQ(native.nMaxFile, 1024u);
    EXPECT_EQ(std::wstring(native.lpstrFile, 1024), L"Caf\u00e9.bmp" + std::wstring(1024 - 8, L'\0'));
    EXPECT_EQ(native.nMaxFileTitle, 512u);
    EXPECT_EQ(std::wstring(native.lpstrFileTitle, 512), std::wstring(512, L'\0'));
    EXPECT_EQ(text(native.lpstrInitialDir), L"C:\\Zeitraffer \u2013 Caf\u00e9 \u6642\u9593");
    EXPECT_EQ(text(native.lpstrTitle), L"Save Frame As Bitmap File");
    EXPECT_EQ(native.Flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
    EXPECT_EQ(native.nFileOffset, 0u);
    EXPECT_EQ(native.nFileExtension, 0u);
    EXPECT_EQ(text(native.lpstrDefExt), L"bmp");
    EXPECT_EQ(native.lCustData, 0);
    EXPECT_EQ(native.lpfnHook, nullptr);
    EXPECT_EQ(native.lpTemplateName, nullptr);
}

TEST(OpenFileNameExchange, EmptyTextsAreLeftToTheDialogsDefaults)
{
    SaveFileDialogRecord record = frameRecord();
    record.lpstrInitialDir.clear();
    record.lpstrTitle.clear();
    record.lpstrDefExt.clear();
    record.hwndOwner = 0;
    OpenFileNameExchange exchange(record);
    EXPECT_EQ(exchange.native().lpstrInitialDir, nullptr);
    EXPECT_EQ(exchange.native().lpstrTitle, nullptr);
    EXPECT_EQ(exchange.native().lpstrDefExt, nullptr);
    EXPECT_EQ(exchange.native().hwndOwner, nullptr);

    // A default extension written with its dot loses it: the dialog would add a second one.
    record.lpstrDefExt = ".avi";
    EXPECT_EQ(text(OpenFileNameExchange(record).native().lpstrDefExt), L"avi");
}

TEST(OpenFileNameExchange, FlagsLoseHookAndTemplateAndMultiSelectIsExplorerStyle)
{
    const struct {
        std::uint32_t recordFlags;
        DWORD dialogFlags;
        std::uint32_t returnedFlags;  // when the dialog changes nothing
    } cases[] = {
        {0, 0, 0},
        {OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_NOCHANGEDIR, OFN_NOCHANGEDIR,
         OFN_NOCHANGEDIR},
        // The old-style dialog would separate several names with spaces.
        {OFN_ALLOWMULTISELECT, OFN_ALLOWMULTISELECT | OFN_EXPLORER, OFN_ALLOWMULTISELECT},
        {OFN_ALLOWMULTISELECT | OFN_EXPLORER, OFN_ALLOWMULTISELECT | OFN_EXPLORER,
         OFN_ALLOWMULTISELECT | OFN_EXPLORER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordFlags);
        SaveFileDialogRecord record = frameRecord(c.recordFlags);
        OpenFileNameExchange exchange(record);
        EXPECT_EQ(exchange.native().Flags, c.dialogFlags);
        confirm(exchange, L"C:\\frames\\one.bmp");
        ASSERT_TRUE(exchange.writeAnswerInto(record));
        EXPECT_EQ(record.Flags, c.returnedFlags);
    }
}

TEST(OpenFileNameExchange, ConfirmedAnswerComesBackInUtf8WithOffsetsInBytes)
{
    SaveFileDialogRecord record = frameRecord();
    OpenFileNameExchange exchange(record);
    // The user picked the second type and ticked the read-only box; the dialog says the
    // extension is not the default one.
    confirm(exchange, L"C:\\Zeitraffer \u2013 Caf\u00e9\\\u00e9t\u00e9 frame.png", 2);
    exchange.native().Flags |= OFN_READONLY | OFN_EXTENSIONDIFFERENT;
    ASSERT_TRUE(exchange.writeAnswerInto(record));

    const std::string path = "C:\\Zeitraffer – Café\\été frame.png";
    EXPECT_EQ(record.lpstrFile, path + std::string(1024 - path.size(), '\0'));
    EXPECT_EQ(record.lpstrFileTitle, "été frame.png" + std::string(512 - 15, '\0'));
    EXPECT_EQ(record.nFileOffset, path.size() - 15);
    EXPECT_EQ(record.nFileExtension, path.size() - 3);
    EXPECT_EQ(record.nFilterIndex, 2u);
    EXPECT_EQ(record.Flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_READONLY | OFN_EXTENSIONDIFFERENT);
}

TEST(OpenFileNameExchange, SeveralFilesComeBackAsTheFolderAndTheirNames)
{
    SaveFileDialogRecord record = frameRecord(OFN_ALLOWMULTISELECT);
    OpenFileNameExchange exchange(record);
    const std::wstring list = L"C:\\Caf\u00e9\0a.avi\0b c.avi\0\0"s;
    exchange.fileBuffer().replace(0, list.size(), list);
    exchange.native().nFileOffset = 8;  // the first name follows the folder's NUL
    ASSERT_TRUE(exchange.writeAnswerInto(record));
    const std::string expected = "C:\\Café\0a.avi\0b c.avi\0\0"s;
    EXPECT_EQ(record.lpstrFile.substr(0, expected.size() + 1), expected + '\0');
    EXPECT_EQ(record.nFileOffset, 9u);  // in UTF-8 bytes: "é" takes two
    EXPECT_EQ(record.lpstrFileTitle.substr(0, 6), "a.avi\0"s);
}

TEST(OpenFileNameExchange, OneFileIsItsPathEvenWhenTheBufferHoldsMoreAfterIt)
{
    // Left from a longer initial name after the dialog's path and its NUL.
    SaveFileDialogRecord record = frameRecord(OFN_ALLOWMULTISELECT);
    record.lpstrFile.replace(0, 40, "C:\\a rather long initial name\\first.avi\0"s);
    OpenFileNameExchange exchange(record);
    confirm(exchange, L"C:\\b.avi");
    ASSERT_TRUE(exchange.writeAnswerInto(record));
    EXPECT_EQ(record.lpstrFile.substr(0, 9), "C:\\b.avi\0"s);
    EXPECT_EQ(record.lpstrFile.find_first_not_of('\0', 9), std::string::npos);
    EXPECT_EQ(record.lpstrFileTitle.substr(0, 6), "b.avi\0"s);
}

TEST(OpenFileNameExchange, AnswerTooLongForTheRecordInUtf8LeavesItUnchanged)
{
    // 400 CJK letters fit the dialog's 1024 UTF-16 units, not the record's 1024 bytes of UTF-8.
    SaveFileDialogRecord record = frameRecord();
    const SaveFileDialogRecord before = record;
    OpenFileNameExchange exchange(record);
    confirm(exchange, L"C:\\" + std::wstring(400, L'\u6642') + L".bmp");
    EXPECT_FALSE(exchange.writeAnswerInto(record));
    EXPECT_EQ(record.lpstrFile, before.lpstrFile);
    EXPECT_EQ(record.Flags, before.Flags);
}

TEST(OpenFileNameExchange, RecordTextThatIsNotUtf8IsRefused)
{
    SaveFileDialogRecord record = frameRecord();
    record.lpstrInitialDir = "C:\\Caf\xE9";
    EXPECT_THROW(OpenFileNameExchange{record}, std::range_error);
}

}  // namespace
}  // namespace quintarn
