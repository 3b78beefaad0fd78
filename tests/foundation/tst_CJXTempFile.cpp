#include "CJXTempFile.h"

#include "CJXMemFile.h"
#include "CJXString.h"
#include "JXFileTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace JXFileTest;

namespace {

bool LooksLikeTempName(const std::string& path, const std::string& folder)
{
    const std::string prefix = folder + "JXf";
    return path.size() == prefix.size() + 6 && path.compare(0, prefix.size(), prefix) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(CJXTempFile, RemovedWhenDestroyed)
{
    CJXString error;
    std::unique_ptr<CJXTempFile> file(CJXTempFile::CreateCJXTempFile(&error));
    ASSERT_TRUE(file) << Str(error);
    const std::string path = Str(file->GetFilePath());
    EXPECT_TRUE(LooksLikeTempName(path, "/tmp/")) << path;
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(file->IsCreated());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_TRUE(file->IsEmpty());

    ASSERT_TRUE(file->Open(CJXFile::kOpenCreate));
    EXPECT_EQ(file->Write(static_cast<const void*>("data"), 4), 4u);
    file->Close();
    EXPECT_EQ(ReadFile(path), "data");
    file.reset();
    EXPECT_FALSE(Exists(path));

    // Also when it is still open.
    std::unique_ptr<CJXTempFile> open(CJXTempFile::CreateCJXTempFile(nullptr));
    ASSERT_TRUE(open);
    const std::string openPath = Str(open->GetFilePath());
    ASSERT_TRUE(open->OpenReadWrite());
    open.reset();
    EXPECT_FALSE(Exists(openPath));
}

TEST(CJXTempFile, GeneratedFileBelongsToTheCaller)
{
    CJXString path;
    CJXString error;
    ASSERT_TRUE(CJXTempFile::GenerateTempFile(path, &error)) << Str(error);
    const std::string made = Str(path);
    EXPECT_TRUE(LooksLikeTempName(made, "/tmp/")) << made;
    EXPECT_TRUE(Exists(made)) << "left in place";
    ::unlink(made.c_str());
}

TEST(CJXTempFile, InitializeAndRemoveLetGoOfTheCreatedFile)
{
    TempDir dir;
    WriteFile(dir / "kept", "mine");
    std::unique_ptr<CJXTempFile> file(CJXTempFile::CreateCJXTempFile(nullptr));
    ASSERT_TRUE(file);
    const std::string created = Str(file->GetFilePath());
    file->Initialize(S(dir / "kept"));
    EXPECT_FALSE(Exists(created)) << "the created file goes first";
    EXPECT_FALSE(file->IsCreated());
    EXPECT_EQ(Str(file->GetFilePath()), dir / "kept");
    file.reset();
    EXPECT_EQ(ReadFile(dir / "kept"), "mine") << "a file it did not create stays";

    std::unique_ptr<CJXTempFile> second(CJXTempFile::CreateCJXTempFile(nullptr));
    ASSERT_TRUE(second);
    const std::string secondPath = Str(second->GetFilePath());
    second->RemoveCreatedTempFileIfNeeded();
    EXPECT_FALSE(Exists(secondPath));
    EXPECT_FALSE(second->IsCreated());
    second->RemoveCreatedTempFileIfNeeded();
    EXPECT_FALSE(second->IsCreated());

    CJXTempFile plain;
    EXPECT_FALSE(plain.IsCreated());
    EXPECT_EQ(plain.GetFilePath().GetLength(), 0u);
    EXPECT_FALSE(plain.IsOpen());
}

// Once the object has let go of its file, whatever later comes to be at that path is someone
// else's, and destroying the object leaves it.
TEST(CJXTempFile, LetsGoOfTheFileItCreated)
{
    struct Row {
        const char* name;
        std::function<bool(CJXTempFile&, const std::string& elsewhere)> letGo;
        bool createdFileRemains;
    };
    const Row rows[] = {
        {"Remove", [](CJXTempFile& file, const std::string&) { return file.Remove(); }, false},
        {"Rename", [](CJXTempFile& file, const std::string& elsewhere) { return file.Rename(S(elsewhere), false); },
         true},
        {"Open another path",
         [](CJXTempFile& file, const std::string& elsewhere) {
             return file.Open(S(elsewhere), CJXFile::kOpenCreate) && file.Close() == 0;
         },
         false},
        {"OpenReadWrite another path",
         [](CJXTempFile& file, const std::string& elsewhere) {
             WriteFile(elsewhere, "theirs");
             return file.OpenReadWrite(S(elsewhere)) && file.Close() == 0;
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string elsewhere = dir / "elsewhere";
        std::unique_ptr<CJXTempFile> file(CJXTempFile::CreateCJXTempFile(nullptr));
        ASSERT_TRUE(file);
        const std::string created = Str(file->GetFilePath());
        ASSERT_TRUE(row.letGo(*file, elsewhere));
        EXPECT_FALSE(file->IsCreated());
        const std::string holder = Str(file->GetFilePath());
        // Someone else now makes a file at the path the object names.
        if (holder != elsewhere)
            WriteFile(holder, "someone else's");
        const std::string before = ReadFile(holder);
        file.reset();
        EXPECT_TRUE(Exists(holder));
        EXPECT_EQ(ReadFile(holder), before);
        EXPECT_EQ(Exists(created), holder == created);
        ::unlink(holder.c_str());
        ::unlink(created.c_str());
    }
}

TEST(CJXTempFile, OperationsItReplaces)
{
    TempDir dir;
    WriteFile(dir / "source", "source bytes");
    std::unique_ptr<CJXTempFile> file(CJXTempFile::CreateCJXTempFile(nullptr));
    ASSERT_TRUE(file);
    const std::string path = Str(file->GetFilePath());
    CJXMemFile memory;
    ASSERT_TRUE(memory.Open(CJXFile::kOpenCreate));
    memory.Write(static_cast<const void*>("mem"), 3);
    CJXFile source(S(dir / "source"));
    struct Row {
        const char* name;
        std::function<bool()> call;
        bool result;
    };
    const Row rows[] = {
        {"CreateTempFile", [&] { return file->CreateTempFile(S(dir.Path())); }, false},
        {"CreateTempFile pointer", [&] { return file->CreateTempFile(nullptr); }, false},
        {"CreateFromMemFile", [&] { return file->CreateFromMemFile(memory, nullptr); }, false},
        {"CreateFromFile", [&] { return file->CreateFromFile(source, nullptr); }, false},
        {"IsMemFile", [&] { return file->IsMemFile(); }, false},
        {"IsSubFile", [&] { return file->IsSubFile(); }, false},
        {"Exists", [&] { return file->Exists(); }, true},
        {"IsReadOnly", [&] { return file->IsReadOnly(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(Str(file->GetFilePath()), path);
        EXPECT_EQ(ReadFile(path), "");
        EXPECT_FALSE(source.IsOpen());
    }
    EXPECT_EQ(ReadFile(dir / "source"), "source bytes");
}

TEST(CJXFileTempNames, TemporaryFileWithExtension)
{
    struct Row {
        const char* name;
        std::string extension;
    };
    const Row rows[] = {
        {"plain", "txt"},
        {"empty extension", ""},
        {"long", "tar.gz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXString out;
        ASSERT_TRUE(CJXFile::CreateTemporaryFileWithExtension(out, S(row.extension)));
        const std::string made = Str(out);
        const std::string suffix = "." + row.extension;
        ASSERT_GT(made.size(), suffix.size());
        EXPECT_EQ(made.substr(made.size() - suffix.size()), suffix);
        EXPECT_TRUE(LooksLikeTempName(made.substr(0, made.size() - suffix.size()), "/tmp/")) << made;
        EXPECT_TRUE(Exists(made));
        EXPECT_FALSE(Exists(made.substr(0, made.size() - suffix.size()))) << "renamed, not copied";
        EXPECT_EQ(ModeOf(made), 0600u);
        ::unlink(made.c_str());
    }
}

TEST(CJXFileTempNames, TempDirectory)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string directory;
    };
    const Row rows[] = {
        {"trailing slash", dir.Path() + "/"},
        {"no trailing slash", dir.Path()},
        {"trailing backslash", dir.Path() + "\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXString out;
        ASSERT_TRUE(CJXFile::CreateTempDirectory(out, S(row.directory)));
        const std::string made = Str(out);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back(), '/');
        EXPECT_TRUE(LooksLikeTempName(made.substr(0, made.size() - 1), dir.Path() + "/")) << made;
        EXPECT_TRUE(IsDirectory(made));
    }
    CJXString underTmp;
    ASSERT_TRUE(CJXFile::CreateTempDirectory(underTmp, CJXString()));
    const std::string made = Str(underTmp);
    EXPECT_TRUE(LooksLikeTempName(made.substr(0, made.size() - 1), "/tmp/")) << made;
    EXPECT_TRUE(IsDirectory(made));
    ::rmdir(made.c_str());
}

// A folder that cannot take a temporary file makes the call fail; nothing appears anywhere else.
TEST(CJXFileTempNames, UnusableFolderFails)
{
    TempDir dir;
    StKeepWorkingDirectory keep;
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    CJXString out = S("stale");
    EXPECT_FALSE(CJXFile::CreateTempDirectory(out, S(dir / "missing/")));
    EXPECT_EQ(Str(out), "");
    EXPECT_FALSE(CJXFile::GetTempFilename(out, S(dir / "missing")));
    EXPECT_EQ(Str(out), "");

    CJXFile inMissing(S(dir / "kept"));
    const CJXString missing = S(dir / "missing");
    EXPECT_FALSE(inMissing.CreateTempFile(&missing));
    EXPECT_EQ(Str(inMissing.GetErrorText()), "No such file or directory");
    EXPECT_EQ(Str(inMissing.GetFilePath()), dir / "kept");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing in the working directory";
}
