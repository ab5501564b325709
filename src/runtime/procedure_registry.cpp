/*
 * Maps names to factories and emits changed() when an entry is set or removed, so that code
 * holding only a name can have a fresh procedure built and handed over.
 */
#include "runtime/procedure_registry.h"

#include "runtime/procedure.h"

namespace velmora::runtime {

ProcedureRegistry& ProcedureRegistry::instance() {
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static ProcedureRegistry* registry = new ProcedureRegistry;
    return *registry;
}

void ProcedureRegistry::add(const QString& name, ProcedureFactory factory) {
    factories_[name] = std::move(factory);
    emit changed();
}

void ProcedureRegistry::remove(const QString& name) {
    if (factories_.erase(name) > 0) {
        emit changed();
    }
}

bool ProcedureRegistry::contains(const QString& name) const {
    return factories_.count(name) > 0;
}

std::unique_ptr<Procedure> ProcedureRegistry::create(const QString& name) const {
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace velmora::runtime
