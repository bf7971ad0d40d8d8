// The database layer against a real MariaDB through unixODBC (the stack's
// test installation): bound values round-trip as they are, long and NULL
// columns, changed-row counts, and the error states the front end looks at.

#include "platform/db/Database.h"
#include "platform/db/MysqlClient.h"
#include "platform/sys/Files.h"
#include "tests/support/WebStack.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform::db;

namespace {

std::string login(std::string const& password)
{
    return "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD=" + password
        + ";Port=7066;OPTION=18475;CHARSET=greek";
}

}

TEST(DatabaseServer, BoundValuesRowsAndErrors)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the web stack needs root";
    testsupport::WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();

    auto denied = Connection::open(login("wrong"));
    ASSERT_TRUE(denied.is_error());
    EXPECT_EQ(sql_state(denied.error()), "28000");
    EXPECT_EQ(denied.error().code, 1045);
    EXPECT_NE(error_text(denied.error()).find("Access denied"), std::string::npos) << denied.error().message;

    auto opened = Connection::open(login(stack.root_password()));
    ASSERT_FALSE(opened.is_error()) << opened.error().message;
    auto& db = *opened.value();

    // A value that would end an SQL literal stays a value.
    std::string const tricky = "x' OR '1'='1\\'; DROP DATABASE mysql; -- ";
    auto echoed = db.query("SELECT ?, NULL, REPEAT('ab', 5000)", { tricky });
    ASSERT_FALSE(echoed.is_error()) << echoed.error().message;
    ASSERT_EQ(echoed.value().size(), 1u);
    EXPECT_EQ(*echoed.value()[0][0], tricky);
    EXPECT_FALSE(echoed.value()[0][1].has_value());
    EXPECT_EQ(echoed.value()[0][2]->size(), 10000u);
    EXPECT_EQ(echoed.value()[0][2]->substr(9990), "ababababab");

    ASSERT_FALSE(db.execute("CREATE DATABASE t_db").is_error());
    ASSERT_FALSE(db.execute("CREATE TABLE t_db.t (name VARCHAR(50))").is_error());
    auto inserted = db.execute("INSERT INTO t_db.t VALUES (?), (?), (?)", { "a", "b", tricky.substr(0, 50) });
    ASSERT_FALSE(inserted.is_error()) << inserted.error().message;
    EXPECT_EQ(inserted.value(), 3);
    EXPECT_EQ(db.execute("UPDATE t_db.t SET name = ? WHERE name = ?", { "c", "b" }).value(), 1);
    EXPECT_TRUE(db.has_row("SELECT 1 FROM t_db.t WHERE name = ?", { "c" }).value());
    EXPECT_FALSE(db.has_row("SELECT 1 FROM t_db.t WHERE name = ?", { "b" }).value());
    EXPECT_TRUE(db.has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", { "mysql" }).value());

    auto wrong = db.execute("SELEKT 1");
    ASSERT_TRUE(wrong.is_error());
    EXPECT_EQ(sql_state(wrong.error()), "42000");
    EXPECT_EQ(wrong.error().code, 1064);

    db.close();
    EXPECT_TRUE(db.execute("SELECT 1").is_error());
}

// The client loads a script with the root password from its option file; a
// script that fails is an error carrying the client's own words.
TEST(DatabaseServer, ClientLoadsScripts)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the web stack needs root";
    testsupport::WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();
    std::string script = stack.system_root() + "/tmp/load.sql";
    ASSERT_FALSE(platform::sys::write_file(script, "CREATE DATABASE loaded_db;\nCREATE TABLE loaded_db.t (a INT);\n").is_error());
    ClientLogin login { stack.mysql_folder() + "bin/mysql", "root", stack.root_password(), "localhost", 7066 };
    auto loaded = run_script(login, script);
    ASSERT_FALSE(loaded.is_error()) << loaded.error().message;

    ASSERT_FALSE(platform::sys::write_file(script, "CREATE TABLE loaded_db.t (a INT);\n").is_error());
    auto again = run_script(login, script);
    ASSERT_TRUE(again.is_error());
    EXPECT_NE(again.error().message.find("already exists"), std::string::npos) << again.error().message;

    login.password = "wrong";
    auto refused = run_script(login, script);
    ASSERT_TRUE(refused.is_error());
    EXPECT_NE(refused.error().message.find("Access denied"), std::string::npos) << refused.error().message;
}
