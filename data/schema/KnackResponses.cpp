#include "data/schema/KnackResponses.h"

#include "data/schema/detail/SchemaJson.h"

namespace Corvane::Core::Data {

CORVANE_SCHEMA_JSON(Credentials)
CORVANE_SCHEMA_JSON(AccountProfile)
CORVANE_SCHEMA_JSON(Account)
CORVANE_SCHEMA_JSON(Session)
CORVANE_SCHEMA_JSON(LoginResponse)
CORVANE_SCHEMA_JSON(FileUploadResponse)

} // namespace Corvane::Core::Data
