#include "platform/db/PasswordHash.h"

#include <cerrno>
#include <crypt.h>
#include <cstring>

namespace platform::db {

ErrorOr<std::string> bcrypt_hash(std::string const& password, int cost)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // No entropy given: the library reads the system's random source.
    if (!crypt_gensalt_rn("$2y$", static_cast<unsigned long>(cost), nullptr, 0, salt, sizeof salt))
        return Error::from_errno(errno, "make a bcrypt salt");
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    char const* hash = crypt_r(password.c_str(), salt, &data);
    if (!hash || hash[0] == '*')
        return Error::from_errno(errno ? errno : EINVAL, "bcrypt the password");
    return std::string(hash);
}

bool bcrypt_verify(std::string const& password, std::string const& hash)
{
    if (hash.rfind("$2", 0) != 0)
        return false;
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    char const* again = crypt_r(password.c_str(), hash.c_str(), &data);
    return again && hash == again;
}

}
