#include "ReferenceDatabase/Savepoint.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace referencedatabase {

namespace {
constexpr const char* name = "\"reference_tables\"";
}

Savepoint::Savepoint(Connection& connection) : connection_(connection) {
    execute(connection_, std::string("SAVEPOINT ") + name);
}

void Savepoint::release() {
    execute(connection_, std::string("RELEASE ") + name);
    open_ = false;
}

Savepoint::~Savepoint() {
    if (!open_) return;
    try {
        execute(connection_, std::string("ROLLBACK TO ") + name);
        execute(connection_, std::string("RELEASE ") + name);
    } catch (const std::exception& error) {
        static const platform::Logger logger("ReferenceDatabase", "Savepoint");
        logger.error("A savepoint could not be rolled back: {}", error.what());
    }
}

} // namespace referencedatabase
