// parseCommandArguments: the engine splits the line; we only ask, in a fixed order.
#include "core/commands.hpp"

namespace orvel::plugin {

CommandArguments parseCommandArguments(HostCallbacks* callbacks, const std::string& commandLine) {
    CommandArguments args;
    const std::string brackets = getBrackets(callbacks, commandLine);
    args.count = countBracketElements(callbacks, brackets);
    const std::int32_t n = args.count;  // the bound is taken once
    for (std::int32_t i = 1; i <= n; ++i) {
        std::string text = getBracketElement(callbacks, brackets, i);
        const std::int32_t type = getElementType(callbacks, text);
        args.elements.resize(static_cast<std::size_t>(i));
        DataElement& e = args.elements[static_cast<std::size_t>(i - 1)];
        e.dataType = type;
        if (type == dtNumeric) {
            e.num = getNumElementValue(callbacks, text);
        } else if (type == dtLiteral) {
            e.lit = getStringElementValue(callbacks, text);
        }
        e.text = std::move(text);
    }
    return args;
}

}  // namespace orvel::plugin
