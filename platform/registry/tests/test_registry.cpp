#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/registry/Store.h"
#include "platform/sys/Files.h"

#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testsupport::TestFolder;
using testsupport::ScopedEnv;

using namespace platform::registry;
using platform::ErrorOr;
using platform::sys::read_file;
using platform::sys::write_file;

namespace {

std::string const kKey = "SOFTWARE\\Veltrano\\MorvaneJoomla";

// The store file the writes below produce, byte for byte (code page 1253, CR LF).
std::string const kStore = "REGEDIT4\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano]\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n"
                           "\"Installation\"=\"/opt/Web/\"\r\n"
                           "@=\"\xD3\xF7\xEF\xEB\xE5\xDF\xEF \\\"\xC1\\\"\"\r\n"
                           "\"IP\"=dword:0000000a\r\n"
                           "\"PHPRC\"=hex(2):25,48,4f,4d,45,25,2f,70,68,70,00\r\n"
                           "\"Path\"=\"C:\\\\x\\\\\"\r\n"
                           "\r\n";

void write_sample(Registry& r)
{
    ASSERT_FALSE(r.create_key(kKey).is_error());
    ASSERT_FALSE(r.set_value(kKey, "Installation", Value::string("/opt/Web/")).is_error());
    ASSERT_FALSE(r.set_value(kKey, "", Value::string("Σχολείο \"Α\"")).is_error());
    ASSERT_FALSE(r.set_value(kKey, "IP", Value::number(10)).is_error());
    ASSERT_FALSE(r.set_value(kKey, "PHPRC", Value::expand_string("%HOME%/php")).is_error());
    ASSERT_FALSE(r.set_value(kKey, "Path", Value::string("C:\\x\\")).is_error());
}

}

TEST(Registry, StoreIsRegedit4InCodePage1253)
{
    TestFolder dir;
    auto r = Registry::at(dir / "hklm.reg", Root::LocalMachine);
    write_sample(r);
    EXPECT_EQ(read_file(dir / "hklm.reg").value(), kStore);

    auto value = r.read_value("software\\VELTRANO\\morvanejoomla", "");
    ASSERT_TRUE(value.value().has_value());
    EXPECT_EQ(value.value()->text, "Σχολείο \"Α\"");
    EXPECT_EQ(r.read_value(kKey, "ip").value()->dword, 10u) << "names ignore case";
    EXPECT_EQ(r.read_value(kKey, "PHPRC").value()->type, ValueType::ExpandString);
    EXPECT_EQ(r.read_value(kKey, "PHPRC").value()->text, "%HOME%/php");
    EXPECT_EQ(r.read_value(kKey, "Path").value()->text, "C:\\x\\");
    EXPECT_EQ(r.read_value(kKey, "IP").value()->bytes(), std::string("\x0a\0\0\0", 4));
    EXPECT_EQ(r.read_value(kKey, "Path").value()->bytes(), std::string("C:\\x\\\0", 6));
    EXPECT_FALSE(r.read_value(kKey, "Missing").value().has_value());
    EXPECT_FALSE(r.read_value("SOFTWARE\\None", "IP").value().has_value());
}

TEST(Registry, KeysValuesAndDeletion)
{
    TestFolder dir;
    auto r = Registry::at(dir / "hklm.reg", Root::LocalMachine);
    EXPECT_FALSE(r.key_exists("SOFTWARE").value()) << "no store yet is an empty registry";
    auto refused = r.set_value("SOFTWARE\\Nowhere", "v", Value::number(1));
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(refused.error().code, ENOENT);
    EXPECT_FALSE(r.key_exists("SOFTWARE\\Nowhere").value()) << "a write never creates the key";

    write_sample(r);
    ASSERT_FALSE(r.create_key(" SOFTWARE \\\\Veltrano\\MorvaneJoomla\\Sub\\Deeper\\").is_error());
    EXPECT_EQ(r.subkeys("SOFTWARE\\Veltrano").value(), std::vector<std::string> { "MorvaneJoomla" });
    EXPECT_EQ(r.subkeys(kKey).value(), std::vector<std::string> { "Sub" });
    EXPECT_EQ(r.values(kKey).value().size(), 5u);
    EXPECT_EQ(r.values(kKey).value()[0].name, "Installation");
    EXPECT_EQ(r.subkeys("SOFTWARE\\Missing").error().code, ENOENT);

    EXPECT_TRUE(r.delete_value(kKey, "installation").value());
    EXPECT_FALSE(r.delete_value(kKey, "installation").value());
    EXPECT_TRUE(r.delete_key("SOFTWARE\\VELTRANO").value());
    EXPECT_FALSE(r.key_exists(kKey + "\\Sub\\Deeper").value()) << "deleted with everything below";
    EXPECT_TRUE(r.key_exists("SOFTWARE").value());
    EXPECT_FALSE(r.delete_key("SOFTWARE\\Veltrano").value());

    EXPECT_TRUE(r.create_key("SOFTWARE\\bad\nname").is_error());
    EXPECT_TRUE(r.set_value("SOFTWARE", std::string("a\0b", 3), Value::number(1)).is_error());
    EXPECT_TRUE(r.set_value("", "v", Value::number(1)).is_error());
}

TEST(Registry, ViewsAndRootsAreKeptApart)
{
    TestFolder root;
    ScopedEnv sysroot("KIT_SYSROOT", root.path());
    auto hklm32 = Registry::open(Root::LocalMachine, View::Bits32).release_value();
    auto hklm64 = Registry::open(Root::LocalMachine, View::Bits64).release_value();
    auto hkcr32 = Registry::open(Root::ClassesRoot, View::Bits32).release_value();
    ASSERT_FALSE(hklm32.set_value("SOFTWARE\\K", "v", Value::string("32"), Registry::CreateKey::Yes).is_error());
    ASSERT_FALSE(hklm64.set_value("SOFTWARE\\K", "v", Value::string("64"), Registry::CreateKey::Yes).is_error());
    EXPECT_EQ(hklm32.read_value("SOFTWARE\\K", "v").value()->text, "32");
    EXPECT_EQ(hklm64.read_value("SOFTWARE\\K", "v").value()->text, "64");
    EXPECT_FALSE(hkcr32.key_exists("SOFTWARE\\K").value());
    EXPECT_EQ(hklm32.store_path(), root.path() + "/var/lib/morvane/registry/hklm-32.reg");
    ASSERT_FALSE(hkcr32.create_key("CLSID\\{x}").is_error());
    EXPECT_EQ(read_file(root.path() + "/var/lib/morvane/registry/hkcr-32.reg").value(),
        "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\CLSID]\r\n\r\n[HKEY_CLASSES_ROOT\\CLSID\\{x}]\r\n\r\n");
}

TEST(Registry, ExportAndImport)
{
    TestFolder dir;
    auto r = Registry::at(dir / "a.reg", Root::LocalMachine);
    write_sample(r);
    auto exported = r.export_key("software\\veltrano");
    ASSERT_FALSE(exported.is_error());
    EXPECT_EQ(exported.value(), "REGEDIT4\r\n\r\n" + kStore.substr(kStore.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano]")))
        << "sections carry the stored spelling";
    EXPECT_EQ(r.export_key("SOFTWARE\\None").error().code, ENOENT);

    auto copy = Registry::at(dir / "b.reg", Root::LocalMachine);
    ASSERT_FALSE(copy.import_text(exported.value()).is_error());
    EXPECT_EQ(copy.export_key("SOFTWARE\\Veltrano").value(), exported.value());

    // Deletions, another kit root's sections (skipped), LF line ends, comments.
    std::string const changes = "REGEDIT4\n; changes\n"
                                "[HKEY_CLASSES_ROOT\\Other]\n\"x\"=\"y\"\n"
                                "[HKLM\\SOFTWARE\\Veltrano\\MorvaneJoomla]\n\"IP\"=-\n\"New\" = dword:1\n"
                                "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n";
    ASSERT_FALSE(copy.create_key("SOFTWARE\\Gone\\Child").is_error());
    ASSERT_FALSE(copy.import_text(changes).is_error());
    EXPECT_FALSE(copy.read_value(kKey, "IP").value().has_value());
    EXPECT_EQ(copy.read_value(kKey, "New").value()->dword, 1u);
    EXPECT_FALSE(copy.key_exists("SOFTWARE\\Gone").value());
    EXPECT_FALSE(copy.key_exists("Other").value());

    // A bad file changes nothing, even when its first sections were good.
    std::string const before = read_file(dir / "b.reg").value();
    EXPECT_TRUE(copy.import_text("REGEDIT4\n[HKLM\\SOFTWARE\\Fresh]\n\"a\"=\"b\"\n\"bad\"=dword:xyz\n").is_error());
    EXPECT_TRUE(copy.import_text("REGEDIT4\n[HKEY_CURRENT_USER\\X]\n").is_error());
    EXPECT_EQ(read_file(dir / "b.reg").value(), before);
}

struct ParseCase {
    char const* name;
    std::string text;
    std::string value_name;
    Value expected;
};

class AcceptedForms : public testing::TestWithParam<ParseCase> { };

TEST_P(AcceptedForms, Parse)
{
    Key tree;
    auto const& c = GetParam();
    auto parsed = parse_reg("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n" + c.text + "\r\n", Root::LocalMachine, tree);
    ASSERT_FALSE(parsed.is_error()) << parsed.error().message;
    NamedValue const* v = tree.find({ "K" })->value(c.value_name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->value, c.expected);
}

static Value raw(ValueType type, std::string bytes) { return { type, {}, 0, std::move(bytes) }; }

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedForms,
    testing::Values(
        ParseCase { "escapes", R"("a\"b\\c"="q\"\\")", "a\"b\\c", Value::string("q\"\\") },
        ParseCase { "default", "@=\"d\"", "", Value::string("d") },
        ParseCase { "blanks_around_equals", "\"n\" =  dword:FFFFFFFF  ", "n", Value::number(0xFFFFFFFF) },
        ParseCase { "short_dword", "\"n\"=dword:a", "n", Value::number(10) },
        ParseCase { "expand_greek", "\"e\"=hex(2):c1,e8,de,ed,e1,00", "e", Value::expand_string("Αθήνα") },
        ParseCase { "continued_hex", "\"e\"=hex(2):25,41,\\\r\n  25,00", "e", Value::expand_string("%A%") },
        ParseCase { "hex_string", "\"s\"=hex(1):61,0d,0a,62,00", "s", Value::string("a\r\nb") },
        ParseCase { "binary_empty", "\"b\"=hex:", "b", raw(ValueType::Binary, "") },
        ParseCase { "multi_string", "\"m\"=hex(7):61,00,00", "m", raw(ValueType::MultiString, std::string("a\0\0", 3)) },
        ParseCase { "odd_dword_length", "\"d\"=hex(4):01,02", "d", raw(ValueType::Binary, "\x01\x02") },
        ParseCase { "later_wins", "\"v\"=\"1\"\r\n\"V\"=\"2\"", "v", Value::string("2") },
        ParseCase { "comment_ending_in_backslash", "; the folder is C:\\\r\n\"v\"=\"x\"", "v", Value::string("x") }),
    [](auto const& info) { return std::string(info.param.name); });

struct DamagedCase {
    char const* name;
    std::string bytes;
};

class DamagedStore : public testing::TestWithParam<DamagedCase> { };

// A store that does not parse is reported by every operation and kept byte for byte.
TEST_P(DamagedStore, IsReportedAndKept)
{
    TestFolder dir;
    std::string const path = dir / "hklm.reg";
    ASSERT_FALSE(write_file(path, GetParam().bytes).is_error());
    auto r = Registry::at(path, Root::LocalMachine);
    EXPECT_TRUE(r.read_value("K", "v").is_error());
    EXPECT_TRUE(r.key_exists("K").is_error());
    EXPECT_TRUE(r.set_value("K", "v", Value::number(1), Registry::CreateKey::Yes).is_error());
    EXPECT_TRUE(r.create_key("K2").is_error());
    EXPECT_TRUE(r.delete_key("K").is_error());
    EXPECT_TRUE(r.import_text("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n").is_error());
    EXPECT_EQ(read_file(path).value(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore,
    testing::Values(
        DamagedCase { "empty_file", "" },
        DamagedCase { "no_header", "[HKEY_LOCAL_MACHINE\\K]\r\n" },
        DamagedCase { "truncated_string", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"abc" },
        DamagedCase { "unclosed_section", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K\r\n" },
        DamagedCase { "value_before_section", "REGEDIT4\r\n\"v\"=\"x\"\r\n" },
        DamagedCase { "bad_hex", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=hex:1g\r\n" },
        DamagedCase { "long_dword", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=dword:123456789\r\n" },
        DamagedCase { "unknown_escape", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"a\\n\"\r\n" },
        DamagedCase { "other_root", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\K]\r\n" },
        DamagedCase { "deletion", "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\K]\r\n" },
        DamagedCase { "garbage", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\nrandom words\r\n" },
        // Cut by the end of the file: a hex line ending in its continuation
        // mark, a dword or a hex byte missing digits.
        DamagedCase { "hex_cut_after_continuation", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=hex(2):25,48,4f,\\\r\n" },
        DamagedCase { "hex_cut_at_continuation", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=hex:01,02,\\" },
        DamagedCase { "hex_cut_in_a_byte", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=hex:01,02,0" },
        DamagedCase { "dword_cut", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=dword:0000001" },
        DamagedCase { "too_deep", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE" + [] {
            std::string path;
            for (int i = 0; i < 600; ++i)
                path += "\\k";
            return path;
        }() + "]\r\n\r\n" },
        DamagedCase { "long_key_name", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\r\n\r\n" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Registry, ConcurrentWritersLoseNothing)
{
    TestFolder dir;
    std::string const path = dir / "hklm.reg";
    ASSERT_FALSE(Registry::at(path, Root::LocalMachine).create_key("K").is_error());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            auto r = Registry::at(path, Root::LocalMachine);
            for (int i = 0; i < 40; ++i)
                (void)r.set_value("K", "t" + std::to_string(t) + "-" + std::to_string(i), Value::number(i));
        });
    }
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(Registry::at(path, Root::LocalMachine).values("K").value().size(), 160u);
}

TEST(Registry, StaleTemporaryFilesAreCleared)
{
    TestFolder dir;
    ASSERT_FALSE(write_file(dir / ".hklm.reg.tmp-abandoned", "half").is_error());
    ASSERT_FALSE(write_file(dir / "other.tmp-keep", "x").is_error());
    ASSERT_FALSE(Registry::at(dir / "hklm.reg", Root::LocalMachine).create_key("K").is_error());
    EXPECT_FALSE(std::filesystem::exists(dir / ".hklm.reg.tmp-abandoned"));
    EXPECT_TRUE(std::filesystem::exists(dir / "other.tmp-keep"));
}

TEST(Registry, NamesAndRoots)
{
    EXPECT_EQ(parse_root("hklm"), Root::LocalMachine);
    EXPECT_EQ(parse_root("HKEY_CLASSES_ROOT"), Root::ClassesRoot);
    EXPECT_EQ(parse_root("HKCU"), std::nullopt);
    EXPECT_EQ(split_key_path("\\ a \\\\b\\"), (std::vector<std::string> { "a", "b" }));
}

namespace {

// A program of another user holding the store's lock: a child that takes the
// lock and then becomes the user nobody, keeping its descriptor.
struct LockHolder {
    pid_t pid = -1;
    LockHolder(std::string const& store, platform::sys::FileLock::Mode mode)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            auto held = platform::sys::FileLock::lock(store, mode, std::chrono::milliseconds(0));
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            char byte = held.is_error() ? 'e' : 'k';
            (void)!::write(ready[1], &byte, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1 || byte != 'k')
            ADD_FAILURE() << "the holder could not take the lock";
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

}

TEST(Registry, ALockHeldByAnotherUsersProgramFailsAfterTheBound)
{
    testsupport::TestFolder dir;
    std::string const path = dir / "hklm.reg";
    auto r = Registry::at(path, Root::LocalMachine);
    write_sample(r);
    EXPECT_EQ(platform::sys::entry_info(path + ".lock").mode & 07777, 0600u) << "only the store's owner can open the lock";
    std::string const before = read_file(path).value();
    {
        LockHolder holder(path, platform::sys::FileLock::Mode::Exclusive);
        // The reader and the writer wait side by side, each for the bound.
        ErrorOr<void> written;
        std::thread writer([&] { written = r.set_value(kKey, "IP", Value::number(11)); });
        auto const read = r.read_value(kKey, "IP");
        writer.join();
        ASSERT_TRUE(written.is_error());
        EXPECT_EQ(written.error().code, ETIMEDOUT);
        EXPECT_NE(written.error().message.find("in use by another program"), std::string::npos) << written.error().message;
        ASSERT_TRUE(read.is_error());
        EXPECT_EQ(read.error().code, ETIMEDOUT);
        // The operations after it (a program's start reads several values)
        // fail too, without each waiting the whole bound again.
        auto const start = std::chrono::steady_clock::now();
        for (auto name : { "Installation", "IP", "PHPRC" })
            EXPECT_TRUE(r.read_value(kKey, name).is_error());
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLockWait);
    }
    EXPECT_EQ(read_file(path).value(), before);
    ASSERT_FALSE(r.set_value(kKey, "IP", Value::number(11)).is_error()) << "free again once that program ended";
}

TEST(Registry, OnlyTheOwnerMayWriteTheStoresFolder)
{
    testsupport::TestFolder dir;
    std::string const folder = dir / "registry";
    ASSERT_FALSE(platform::sys::create_folder(folder).is_error());
    auto r = Registry::at(folder + "/hklm.reg", Root::LocalMachine);
    ASSERT_FALSE(r.create_key("K").is_error());
    std::string const before = read_file(folder + "/hklm.reg").value();
    ::chmod(folder.c_str(), 0777);
    auto refused = r.set_value("K", "v", Value::number(1));
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(refused.error().code, EPERM);
    EXPECT_NE(refused.error().message.find("may be written by other users"), std::string::npos) << refused.error().message;
    EXPECT_TRUE(r.key_exists("K").is_error()) << "what others could have planted is not read either";
    EXPECT_EQ(read_file(folder + "/hklm.reg").value(), before);
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(r.set_value("K", "v", Value::number(1)).is_error());
}

// The platform's limits and code page 1253: refused with a clear error, the
// store untouched; right at the limits everything is stored and read back.
TEST(Registry, LimitsAndCodePageAreChecked)
{
    testsupport::TestFolder dir;
    auto r = Registry::at(dir / "hklm.reg", Root::LocalMachine);
    write_sample(r);
    std::string const before = read_file(dir / "hklm.reg").value();

    auto deep = [](size_t levels) {
        std::string path = "SOFTWARE";
        for (size_t i = 1; i < levels; ++i)
            path += "\\k" + std::to_string(i);
        return path;
    };
    struct Case {
        char const* what;
        std::function<ErrorOr<void>()> change;
        char const* message;
    } const refused[] = {
        { "600 levels", [&] { return r.create_key(deep(600)); }, "600 levels deep" },
        { "600 levels, value", [&] { return r.set_value(deep(600), "v", Value::number(1), Registry::CreateKey::Yes); }, "600 levels deep" },
        { "long key name", [&] { return r.create_key("SOFTWARE\\" + std::string(256, 'k')); }, "256 characters" },
        { "long value name", [&] { return r.set_value(kKey, std::string(16384, 'v'), Value::number(1)); }, "16384 characters" },
        { "large value", [&] { return r.set_value(kKey, "big", Value::string(std::string(1 << 20, 'x'))); }, "at most 1048576 bytes" },
        { "Cyrillic key", [&] { return r.create_key("SOFTWARE\\Ключ"); }, "code page 1253" },
        { "Cyrillic value name", [&] { return r.set_value(kKey, "Имя", Value::number(1)); }, "code page 1253" },
        { "Japanese data", [&] { return r.set_value(kKey, "Domain", Value::string("学校.gr")); }, "code page 1253" },
        { "emoji in expandable data", [&] { return r.set_value(kKey, "PHPRC", Value::expand_string("%HOME%/🙂")); }, "code page 1253" },
        { "broken UTF-8", [&] { return r.set_value(kKey, "bad\xC3", Value::number(1)); }, "code page 1253" },
        { "line break", [&] { return r.create_key("SOFTWARE\\bad\nname"); }, "line break" },
        { "NUL", [&] { return r.set_value("SOFTWARE", std::string("a\0b", 3), Value::number(1)); }, "line break or NUL" },
    };
    for (auto const& c : refused) {
        auto result = c.change();
        ASSERT_TRUE(result.is_error()) << c.what;
        EXPECT_EQ(result.error().code, EINVAL) << c.what;
        EXPECT_NE(result.error().message.find(c.message), std::string::npos) << c.what << ": " << result.error().message;
    }
    EXPECT_EQ(read_file(dir / "hklm.reg").value(), before) << "nothing refused reached the store";
    // Two names that were once both stored as "?" stay two.
    EXPECT_TRUE(r.set_value(kKey, "Ж", Value::number(1)).is_error());
    EXPECT_FALSE(r.read_value(kKey, "?").value().has_value());

    ASSERT_FALSE(r.create_key(deep(512)).is_error());
    ASSERT_FALSE(r.set_value(deep(512), std::string(16383, 'v'), Value::string(std::string((1 << 20) - 1, 'x'))).is_error());
    ASSERT_FALSE(r.create_key("SOFTWARE\\" + std::string(255, 'k')).is_error());
    ASSERT_FALSE(r.set_value(kKey, "Ωμέγα", Value::string("Άλφα · € ‰ ’")).is_error());
    EXPECT_EQ(r.read_value(deep(512), std::string(16383, 'V')).value()->text.size(), size_t((1 << 20) - 1));
    EXPECT_EQ(r.read_value(kKey, "Ωμέγα").value()->text, "Άλφα · € ‰ ’");
}

// A .reg file cut by its end: the whole import is refused, nothing of it
// (not even its complete first sections) reaches the store.
TEST(Registry, ATruncatedImportIsRefusedWhole)
{
    testsupport::TestFolder dir;
    auto r = Registry::at(dir / "hklm.reg", Root::LocalMachine);
    write_sample(r);
    std::string const before = read_file(dir / "hklm.reg").value();
    std::string const head = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Fresh]\r\n\"a\"=\"b\"\r\n";
    for (std::string const tail : {
             "\"e\"=hex(2):25,48,4f,4d,45,25,\\\r\n",
             "\"e\"=hex(2):25,48,4f,4d,45,25,\\\r\n  2f,70,\\",
             "\"b\"=hex:0a,0b,0",
             "\"b\"=hex:0a,0b,",
             "\"d\"=dword:0000",
             "\"s\"=\"half a str",
         }) {
        auto refused = r.import_text(head + tail);
        ASSERT_TRUE(refused.is_error()) << tail;
        EXPECT_EQ(refused.error().code, EILSEQ) << tail;
        EXPECT_NE(refused.error().message.find("line "), std::string::npos) << refused.error().message;
    }
    EXPECT_EQ(read_file(dir / "hklm.reg").value(), before);
    EXPECT_FALSE(r.key_exists("SOFTWARE\\Fresh").value());

    // Whole values on a last line without a line end are taken as they are.
    ASSERT_FALSE(r.import_text(head + "\"d\"=dword:0000000a").is_error());
    ASSERT_FALSE(r.import_text(head + "\"b\"=hex:0a,0b").is_error());
    EXPECT_EQ(r.read_value("SOFTWARE\\Fresh", "d").value()->dword, 10u);
    EXPECT_EQ(r.read_value("SOFTWARE\\Fresh", "b").value()->raw, "\x0a\x0b");
}

// 100 000 values and keys: every entry is there after the import, look-ups
// and changes find the right one. (How fast: bench/registry.)
TEST(Registry, AHundredThousandEntries)
{
    testsupport::TestFolder dir;
    auto r = Registry::at(dir / "hklm.reg", Root::LocalMachine);
    std::string text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wide]\r\n";
    for (int i = 0; i < 50000; ++i)
        text += "\"Value" + std::to_string(i) + "\"=dword:" + std::string(8 - std::to_string(i % 10).size(), '0') + std::to_string(i % 10) + "\r\n";
    text += "\r\n";
    for (int i = 0; i < 50000; ++i)
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many\\Key" + std::to_string(i) + "]\r\n\r\n";
    ASSERT_FALSE(r.import_text(text).is_error());
    EXPECT_EQ(r.values("SOFTWARE\\Wide").value().size(), 50000u);
    EXPECT_EQ(r.subkeys("SOFTWARE\\Many").value().size(), 50000u);
    EXPECT_EQ(r.read_value("SOFTWARE\\Wide", "value49999").value()->dword, 9u);
    EXPECT_TRUE(r.key_exists("software\\many\\KEY31337").value());
    ASSERT_FALSE(r.set_value("SOFTWARE\\Wide", "Value123", Value::string("changed")).is_error());
    EXPECT_TRUE(r.delete_value("SOFTWARE\\Wide", "Value0").value());
    EXPECT_TRUE(r.delete_key("SOFTWARE\\Many\\Key0").value());
    auto wide = r.values("SOFTWARE\\Wide").value();
    ASSERT_EQ(wide.size(), 49999u);
    EXPECT_EQ(wide[122].name, "Value123") << "values keep their order";
    EXPECT_EQ(wide[122].value.text, "changed");
    EXPECT_EQ(r.read_value("SOFTWARE\\Wide", "Value124").value()->dword, 4u) << "the index follows a removal";
    EXPECT_FALSE(r.key_exists("SOFTWARE\\Many\\Key0").value());
    EXPECT_TRUE(r.key_exists("SOFTWARE\\Many\\Key1").value());
}

// The deepest key allowed goes through the writer and the reader and back
// to the same text.
TEST(Registry, TheDeepestKeyRoundTrips)
{
    Key tree;
    std::vector<std::string> path;
    for (size_t i = 0; i < kMaxKeyDepth; ++i)
        path.push_back("L" + std::to_string(i));
    tree.make(path).set_value("v", Value::number(7));
    std::string const written = write_reg(tree, Root::LocalMachine, {});
    Key again;
    ASSERT_FALSE(parse_reg(written, Root::LocalMachine, again).is_error());
    EXPECT_EQ(again.find(path)->value("v")->value.dword, 7u);
    EXPECT_EQ(write_reg(again, Root::LocalMachine, {}), written);
}
