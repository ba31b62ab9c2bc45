/*
 * Gathers the field options of a command line into fitted texts, walking kFieldOptions so that the
 * result has the table's order however the options were typed. The first text refused ends the
 * walk and drops those already gathered.
 */
#include "cli/Fields.h"

#include "cli/Text.h"

namespace cli {

std::optional<std::vector<std::pair<catalog::Field, std::string>>> GivenFields(
    const Invocation& invocation, const Context& context) {
    std::vector<std::pair<catalog::Field, std::string>> fields;
    for (const FieldOption& given : kFieldOptions) {
        const std::string* text = invocation.value(given.option.name);
        // An option not given adds no pair, which is how RunEdit leaves that field as it was.
        if (text == nullptr) {
            continue;
        }
        const std::string option(given.option.name);
        const std::optional<std::string> text852 =
            TextArgument(*text, "the " + option + " text", context);
        if (!text852) {
            return std::nullopt;
        }
        if (HoldsControl(*text852)) {
            context.say("the " + option + " text holds a control character");
            return std::nullopt;
        }
        std::string fitted = catalog::FitField(*text852, catalog::fieldLayout(given.field).width);
        // Tested after the fitting, since the fitted text is what the caller gets: a marker lost
        // to the cut is no obstacle.
        if (given.field == catalog::Field::description &&
            fitted.find(catalog::kDeletedMarker) != std::string::npos) {
            context.say("a description holding " + std::string(catalog::kDeletedMarker) +
                        " marks a removed entry: 'morak remove' removes one");
            return std::nullopt;
        }
        fields.emplace_back(given.field, std::move(fitted));
    }
    return fields;
}

}  // namespace cli
