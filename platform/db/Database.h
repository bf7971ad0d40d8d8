#pragma once

// The kit's database connection: ODBC through unixODBC, to the local MariaDB
// server. Statements are prepared and every outside value goes in as a bound
// parameter, never as part of the SQL text.
//
// A failure is an Error whose code is the server's or driver's native error
// number and whose message is "[SQLSTATE] " followed by the driver's text,
// for example "[28000] [ma-3.1.15]Access denied for user 'root'@'localhost'".
//
// unixODBC finds its drivers in odbcinst.ini of the folder ODBCSYSINI names.
// The kit registers its driver in <system root>/etc/odbcinst.ini, so before
// the first connection the layer sets ODBCSYSINI to <system root>/etc, unless
// the environment already names a folder (an explicit choice wins).

#include "platform/core/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::db {

// The SQLSTATE of an error made by this layer ("" for other errors).
std::string sql_state(Error const&);
// The driver's text of an error made by this layer, without the SQLSTATE.
std::string error_text(Error const&);

// The folder unixODBC reads odbcinst.ini from for the kit's connections.
std::string odbc_system_folder();

using Row = std::vector<std::optional<std::string>>; // NULL is nullopt

class Connection {
public:
    // SQLDriverConnect with the connection string as it stands.
    static ErrorOr<std::unique_ptr<Connection>> open(std::string const& connection_string);
    ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    // Runs a statement; each "?" of the SQL takes the next parameter, as text.
    // The number of rows it changed (-1 when the driver cannot tell).
    ErrorOr<long> execute(std::string const& sql, std::vector<std::string> const& parameters = {});
    // The rows of a query, every column as text.
    ErrorOr<std::vector<Row>> query(std::string const& sql, std::vector<std::string> const& parameters = {});
    // True when the query gives at least one row.
    ErrorOr<bool> has_row(std::string const& sql, std::vector<std::string> const& parameters = {});

    // Closes now (a failure to close is ignored); later calls fail.
    void close();

    struct Impl;

private:
    explicit Connection(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

}
