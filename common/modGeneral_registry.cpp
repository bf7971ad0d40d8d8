// modGeneral: registry helpers over the kit's file-backed registry.

#include "common/modGeneral.h"

#include "platform/registry/Registry.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/SystemRoot.h"

#include <optional>

namespace modGeneral {

namespace reg = platform::registry;

bool RegValueFound = false;

namespace {

std::optional<reg::Registry> open(std::uint32_t root, bool use64)
{
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CLASSES_ROOT)
        return std::nullopt;
    auto registry = reg::Registry::open(static_cast<reg::Root>(root), use64 ? reg::View::Bits64 : reg::View::Bits32);
    if (registry.is_error())
        return std::nullopt;
    return registry.release_value();
}

std::optional<reg::Value> read(std::uint32_t root, std::string const& subKey, std::string const& valueName, bool use64)
{
    auto registry = open(root, use64);
    if (!registry)
        return std::nullopt;
    auto value = registry->read_value(subKey, valueName);
    if (value.is_error())
        return std::nullopt;
    return value.value();
}

}

std::string fExpandEnvironmentStrings(std::string const& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('%', i);
        if (open == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, open - i);
        size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, open, std::string::npos);
            break;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        if (auto value = platform::sys::find_environment_variable(name)) {
            out += *value;
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing "%" may open the next one.
            out += "%" + name;
            i = close;
        }
    }
    return out;
}

std::string fRegReadString(std::uint32_t root, std::string const& subKey, std::string const& valueName, bool expand, bool use64)
{
    RegValueFound = false;
    auto value = read(root, subKey, valueName, use64);
    if (!value)
        return {};
    std::string bytes = value->bytes();
    if (bytes.empty())
        return {}; // the value exists but holds no data
    RegValueFound = true;
    bool const is_text = value->type == reg::ValueType::String || value->type == reg::ValueType::ExpandString;
    std::string text = fTrimAtNul(is_text ? value->text : platform::sys::cp1253_to_utf8(bytes));
    if (expand && value->type == reg::ValueType::ExpandString) {
        text = fTrimAtNul(fExpandEnvironmentStrings(text));
        std::erase(text, '"');
    }
    return text;
}

std::int32_t fRegReadDword(std::uint32_t root, std::string const& subKey, std::string const& valueName, bool use64)
{
    auto value = read(root, subKey, valueName, use64);
    if (!value)
        return 0;
    std::string bytes = value->bytes();
    if (bytes.size() != 4)
        return 0;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(n);
}

void RegWriteString(std::uint32_t root, std::string const& subKey, std::string const& valueName, std::string const& value, bool use64)
{
    if (auto registry = open(root, use64))
        (void)registry->set_value(subKey, valueName, reg::Value::string(value), reg::Registry::CreateKey::No);
}

void RegWriteDword(std::uint32_t root, std::string const& subKey, std::string const& valueName, std::int32_t value, bool use64)
{
    if (auto registry = open(root, use64))
        (void)registry->set_value(subKey, valueName, reg::Value::number(static_cast<std::uint32_t>(value)), reg::Registry::CreateKey::No);
}

void RegRemoveValue(std::uint32_t root, std::string const& subKey, std::string const& valueName, bool use64)
{
    if (auto registry = open(root, use64))
        (void)registry->delete_value(subKey, valueName);
}

void RegCreateKeyPath(std::uint32_t root, std::string const& path, bool use64)
{
    // Every missing level is made in one change of the store.
    if (auto registry = open(root, use64))
        (void)registry->create_key(path);
}

void RegDeleteKey(std::uint32_t root, std::string const& path, bool use64)
{
    if (auto registry = open(root, use64))
        (void)registry->delete_key(path);
}

}
