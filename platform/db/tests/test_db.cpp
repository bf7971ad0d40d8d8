// The database layer without a server: errors and the driver search path,
// the client's option file, and PHP-compatible password hashes.

#include "platform/db/Database.h"
#include "platform/db/MysqlClient.h"
#include "platform/db/PasswordHash.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform::db;

namespace {

std::string read_text(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(std::string const& path, std::string const& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}

TEST(Database, ErrorsCarrySqlStateAndTextApart)
{
    platform::Error e { 1045, "[28000] [ma-3.1.15]Access denied for user 'root'" };
    EXPECT_EQ(sql_state(e), "28000");
    EXPECT_EQ(error_text(e), "[ma-3.1.15]Access denied for user 'root'");
    platform::Error plain { 2, "no such file" };
    EXPECT_EQ(sql_state(plain), "");
    EXPECT_EQ(error_text(plain), "no such file");
}

// The driver is looked up in <system root>/etc/odbcinst.ini: with the kit's
// name registered there the driver itself answers (nothing listens on port 1:
// HY000 with the client library's 2002/2003). (unixODBC reads the file once
// per process, so one test of it is all a test program can make.)
TEST(Database, DriversAreFoundUnderTheSystemRoot)
{
    std::string root = testsupport::make_current_test_folder() + "root";
    std::string const connect = "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;UID=root;PWD=x;Port=1";
    setenv("KIT_SYSROOT", root.c_str(), 1);
    unsetenv("ODBCSYSINI");
    EXPECT_EQ(odbc_system_folder(), root + "/etc");

    write_text(root + "/etc/odbcinst.ini",
        "[MySQL ODBC 3.51 Driver]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n");
    auto refused = Connection::open(connect);
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(std::string(getenv("ODBCSYSINI")), root + "/etc");
    EXPECT_EQ(sql_state(refused.error()), "HY000") << refused.error().message;
    EXPECT_TRUE(refused.error().code == 2002 || refused.error().code == 2003) << refused.error().code;
    unsetenv("ODBCSYSINI");
    unsetenv("KIT_SYSROOT");
}

TEST(MysqlClient, OptionFileQuotesThePassword)
{
    EXPECT_EQ(client_option_file("4682"), "[client]\npassword=\"4682\"\n");
    EXPECT_EQ(client_option_file("a\"b\\c\nd #e;f"), "[client]\npassword=\"a\\\"b\\\\c\\nd #e;f\"\n");
}

// A stand-in client records what it was given: the password only in a 0600
// option file named first, the script on standard input; the file and its
// folder are gone afterwards; a failing status is an error with its text.
TEST(MysqlClient, PasswordGoesThroughAPrivateOptionFile)
{
    std::string folder = testsupport::make_current_test_folder();
    std::string client = folder + "client";
    write_text(client, "#!/bin/sh\n"
                       "file=${1#--defaults-extra-file=}\n"
                       "printf '%s\\n' \"$@\" > '" + folder + "args.txt'\n"
                       "stat -c %a \"$file\" > '" + folder + "mode.txt'\n"
                       "stat -c %a \"$(dirname \"$file\")\" >> '" + folder + "mode.txt'\n"
                       "cat \"$file\" > '" + folder + "options.txt'\n"
                       "printf '%s\\n' \"$file\" > '" + folder + "path.txt'\n"
                       "cat > '" + folder + "stdin.txt'\n"
                       "[ -n \"$FAIL\" ] && { echo 'ERROR 1064 (42000) at line 1: syntax' >&2; exit 1; }\n"
                       "exit 0\n");
    fs::permissions(client, fs::perms::owner_all);
    write_text(folder + "db.sql", "CREATE TABLE t (a INT);\n");

    int waits = 0;
    ClientLogin login { client, "root", "s3cr\"et", "localhost", 7066 };
    auto ran = run_script(login, folder + "db.sql", [&] { ++waits; });
    ASSERT_FALSE(ran.is_error()) << ran.error().message;

    std::string args = read_text(folder + "args.txt");
    EXPECT_EQ(args.rfind("--defaults-extra-file=", 0), 0u) << args;
    EXPECT_NE(args.find("\n--user=root\n--host=localhost\n--port=7066\n"), std::string::npos) << args;
    EXPECT_EQ(args.find("s3cr"), std::string::npos) << "the password is on the command line";
    EXPECT_EQ(read_text(folder + "mode.txt"), "600\n700\n");
    EXPECT_EQ(read_text(folder + "options.txt"), client_option_file("s3cr\"et"));
    EXPECT_EQ(read_text(folder + "stdin.txt"), "CREATE TABLE t (a INT);\n");
    std::string used = read_text(folder + "path.txt");
    used.pop_back();
    EXPECT_FALSE(fs::exists(used));
    EXPECT_FALSE(fs::exists(fs::path(used).parent_path()));

    setenv("FAIL", "1", 1);
    auto failed = run_script(login, folder + "db.sql");
    unsetenv("FAIL");
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().code, 1);
    EXPECT_EQ(failed.error().message, "ERROR 1064 (42000) at line 1: syntax");

    auto missing = run_script(login, folder + "none.sql");
    EXPECT_TRUE(missing.is_error());
    auto no_client = run_script({ folder + "no-client", "root", "x", "localhost", 7066 }, folder + "db.sql");
    EXPECT_TRUE(no_client.is_error());
}

TEST(PasswordHash, BcryptAsPhpStoresIt)
{
    auto hash = bcrypt_hash("4682");
    ASSERT_FALSE(hash.is_error()) << hash.error().message;
    EXPECT_EQ(hash.value().rfind("$2y$10$", 0), 0u);
    EXPECT_EQ(hash.value().size(), 60u);
    EXPECT_TRUE(bcrypt_verify("4682", hash.value()));
    EXPECT_FALSE(bcrypt_verify("4683", hash.value()));
    EXPECT_NE(bcrypt_hash("4682").value(), hash.value()) << "each hash has its own salt";
    // A hash made by PHP's password_hash("4682", PASSWORD_DEFAULT).
    EXPECT_TRUE(bcrypt_verify("4682", "$2y$10$wbgOiszi/aGjBntPg72odO.n0uSbcE.S9aAZyeAEP9PgzYaCCKaiy"));
}
