#include "data/schema/KnackFields.h"

#include "data/schema/detail/SchemaJson.h"

namespace Corvane::Core::Data {

CORVANE_SCHEMA_JSON(ConnectionField)
CORVANE_SCHEMA_JSON(LinkField)
CORVANE_SCHEMA_JSON(ImageField)
CORVANE_SCHEMA_JSON(EmailField)
CORVANE_SCHEMA_JSON(PhoneField)
CORVANE_SCHEMA_JSON(NameField)
CORVANE_SCHEMA_JSON(Name)
CORVANE_SCHEMA_JSON(DateTimeField)
CORVANE_SCHEMA_JSON(TimeRangeField)
CORVANE_SCHEMA_JSON(SessionField)
CORVANE_SCHEMA_JSON(TimerField)
CORVANE_SCHEMA_JSON(FromTime_ToTimeField)
CORVANE_SCHEMA_JSON(FileUploadField)

std::vector<ConnectionField> ConnectionField::ListOf(std::optional<std::string> id) {
    ConnectionField link;
    link.Id = std::move(id);
    return {std::move(link)};
}

std::optional<std::string> FirstConnectionId(const Connections& connections) {
    return HasConnection(connections) ? connections->front().Id : std::nullopt;
}

std::optional<std::string> FirstConnectionIdentifier(const Connections& connections) {
    return HasConnection(connections) ? connections->front().Name : std::nullopt;
}

bool HasConnection(const Connections& connections) {
    return connections && !connections->empty();
}

std::optional<std::string> UrlOf(const std::optional<LinkField>& field) {
    return field ? field->url : std::nullopt;
}

std::optional<std::string> UrlOf(const std::optional<ImageField>& field) {
    return field ? field->Url : std::nullopt;
}

std::string NameField::FullName() const {
    return FirstName.value_or("") + " " + LastName.value_or("");
}

} // namespace Corvane::Core::Data
