// Engine-wide small types: the object identifier and the type-text rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvane {

// Object identifier handed out by the registry; -1 means "no identifier".
typedef std::int32_t KvId;

}  // namespace Korvane

// The type text every engine class stores: "class " + class name + " *".
inline std::string KvTypeText(std::string_view className)
{
    std::string text("class ");
    text.append(className);
    text.append(" *");
    return text;
}
