#include "platform/db/Database.h"

#include "platform/sys/SystemRoot.h"

#include <cstdlib>
#include <sql.h>
#include <sqlext.h>

namespace platform::db {

namespace {

// The first diagnostic record of a handle as an Error.
Error diagnostic(SQLSMALLINT type, SQLHANDLE handle, std::string const& what)
{
    SQLCHAR state[8] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return Error { static_cast<int>(native), "[" + std::string(reinterpret_cast<char*>(state)) + "] "
                + std::string(reinterpret_cast<char*>(text)) };
    return Error { -1, "[HY000] " + what + " failed" };
}

void point_unixodbc_at_the_kit()
{
    if (!sys::environment_variable("ODBCSYSINI").empty())
        return;
    ::setenv("ODBCSYSINI", odbc_system_folder().c_str(), 1);
}

}

std::string odbc_system_folder()
{
    std::string named = sys::environment_variable("ODBCSYSINI");
    if (!named.empty())
        return named;
    return sys::system_root() + "/etc";
}

std::string sql_state(Error const& error)
{
    auto const& m = error.message;
    if (m.size() >= 7 && m[0] == '[' && m[6] == ']')
        return m.substr(1, 5);
    return {};
}

std::string error_text(Error const& error)
{
    if (sql_state(error).empty())
        return error.message;
    return error.message.size() > 8 ? error.message.substr(8) : std::string();
}

struct Connection::Impl {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;

    ~Impl() { close(); }

    void close()
    {
        if (connected)
            SQLDisconnect(dbc);
        connected = false;
        if (dbc)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        dbc = SQL_NULL_HDBC;
        if (env)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        env = SQL_NULL_HENV;
    }
};

namespace {

// One prepared statement with its bound texts; freed when it goes.
class Statement {
public:
    static ErrorOr<Statement> prepare(SQLHDBC dbc, std::string const& sql, std::vector<std::string> const& parameters)
    {
        if (!dbc)
            return Error { -1, "[08003] the connection is closed" };
        SQLHSTMT handle = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle)))
            return diagnostic(SQL_HANDLE_DBC, dbc, "allocate statement");
        Statement statement(handle, parameters);
        if (!SQL_SUCCEEDED(SQLPrepare(handle, (SQLCHAR*)sql.c_str(), SQL_NTS)))
            return diagnostic(SQL_HANDLE_STMT, handle, "prepare");
        for (size_t i = 0; i < statement.m_values.size(); ++i) {
            auto& value = statement.m_values[i];
            statement.m_lengths[i] = static_cast<SQLLEN>(value.size());
            SQLULEN column_size = value.empty() ? 1 : value.size();
            if (!SQL_SUCCEEDED(SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                    SQL_VARCHAR, column_size, 0, value.data(), static_cast<SQLLEN>(value.size()),
                    &statement.m_lengths[i])))
                return diagnostic(SQL_HANDLE_STMT, handle, "bind parameter");
        }
        return statement;
    }

    Statement(Statement&& other) noexcept
        : m_handle(other.m_handle), m_values(std::move(other.m_values)), m_lengths(std::move(other.m_lengths))
    {
        other.m_handle = SQL_NULL_HSTMT;
    }
    ~Statement()
    {
        if (m_handle)
            SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    }

    ErrorOr<void> execute()
    {
        SQLRETURN r = SQLExecute(m_handle);
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
            return diagnostic(SQL_HANDLE_STMT, m_handle, "execute");
        return {};
    }

    long changed_rows()
    {
        SQLLEN count = -1;
        if (!SQL_SUCCEEDED(SQLRowCount(m_handle, &count)))
            return -1;
        return static_cast<long>(count);
    }

    // Rows until `limit` rows have been read (0: all).
    ErrorOr<std::vector<Row>> rows(size_t limit)
    {
        std::vector<Row> rows;
        SQLSMALLINT columns = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_handle, &columns)))
            return diagnostic(SQL_HANDLE_STMT, m_handle, "count columns");
        while (limit == 0 || rows.size() < limit) {
            SQLRETURN r = SQLFetch(m_handle);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                return diagnostic(SQL_HANDLE_STMT, m_handle, "fetch");
            Row row;
            for (SQLSMALLINT c = 1; c <= columns; ++c)
                row.push_back(TRY(column(c)));
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    Statement(SQLHSTMT handle, std::vector<std::string> const& parameters)
        : m_handle(handle), m_values(parameters), m_lengths(parameters.size())
    {
    }

    ErrorOr<std::optional<std::string>> column(SQLSMALLINT index)
    {
        std::string value;
        char buffer[4096];
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN r = SQLGetData(m_handle, index, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                return diagnostic(SQL_HANDLE_STMT, m_handle, "read column");
            if (indicator == SQL_NULL_DATA)
                return std::optional<std::string> {};
            // A part that did not fit fills the buffer but for its final NUL.
            bool truncated = r == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer));
            value.append(buffer, truncated ? sizeof buffer - 1 : static_cast<size_t>(indicator));
            if (!truncated)
                break;
        }
        return std::optional<std::string>(std::move(value));
    }

    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    std::vector<std::string> m_values;
    std::vector<SQLLEN> m_lengths;
};

}

ErrorOr<std::unique_ptr<Connection>> Connection::open(std::string const& connection_string)
{
    point_unixodbc_at_the_kit();
    auto impl = std::make_unique<Impl>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &impl->env)))
        return Error { -1, "[HY001] ODBC environment could not be made" };
    SQLSetEnvAttr(impl->env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, impl->env, &impl->dbc)))
        return diagnostic(SQL_HANDLE_ENV, impl->env, "allocate connection");
    SQLSMALLINT out_length = 0;
    SQLRETURN r = SQLDriverConnect(impl->dbc, nullptr, (SQLCHAR*)connection_string.c_str(), SQL_NTS, nullptr, 0,
        &out_length, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r))
        return diagnostic(SQL_HANDLE_DBC, impl->dbc, "connect");
    impl->connected = true;
    return std::unique_ptr<Connection>(new Connection(std::move(impl)));
}

Connection::Connection(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }

Connection::~Connection() = default;

void Connection::close() { m_impl->close(); }

ErrorOr<long> Connection::execute(std::string const& sql, std::vector<std::string> const& parameters)
{
    auto statement = TRY(Statement::prepare(m_impl->dbc, sql, parameters));
    TRY(statement.execute());
    return statement.changed_rows();
}

ErrorOr<std::vector<Row>> Connection::query(std::string const& sql, std::vector<std::string> const& parameters)
{
    auto statement = TRY(Statement::prepare(m_impl->dbc, sql, parameters));
    TRY(statement.execute());
    return statement.rows(0);
}

ErrorOr<bool> Connection::has_row(std::string const& sql, std::vector<std::string> const& parameters)
{
    auto statement = TRY(Statement::prepare(m_impl->dbc, sql, parameters));
    TRY(statement.execute());
    auto rows = TRY(statement.rows(1));
    return !rows.empty();
}

}
