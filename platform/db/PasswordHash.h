#pragma once

// Passwords as PHP's password_hash stores them (bcrypt, "$2y$"), so that a
// site's own login (password_verify) accepts them.

#include "platform/core/Error.h"

#include <string>

namespace platform::db {

// A fresh random salt each call; cost 10, PHP's default.
ErrorOr<std::string> bcrypt_hash(std::string const& password, int cost = 10);
// True when the password matches the stored hash.
bool bcrypt_verify(std::string const& password, std::string const& hash);

}
