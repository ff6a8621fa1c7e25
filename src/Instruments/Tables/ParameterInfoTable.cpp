/*
 * Translates fit parameters to and from rows of their table, and saves a list of them one by one.
 * Writing depends on position while reading goes by column name, so a change of the column order
 * affects bindValues but not fromRow.
 */
#include "Instruments/Tables/ParameterInfoTable.hpp"

namespace instruments {

using numericalmethods::ParameterInfo;

int ParameterInfoTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    const auto limited = item->limited();
    const auto limits = item->limits();
    // These 14 values follow the column order after "uuid", which the caller binds. With first = 2
    // the name goes to 2 and the side to 15.
    return detail::bindFrom(statement, first, item->name(), item->value(), item->fixed(), limited[0], limited[1],
                            limits[0], limits[1], item->tiedToUUID(), item->tieFactor(), item->maxStep(),
                            item->minStep(), item->step(), item->relStep(), static_cast<std::int64_t>(item->side()));
}

ParameterInfoTable::Item ParameterInfoTable::fromRow(const detail::Row& row) {
    auto parameter = std::make_shared<ParameterInfo>();
    parameter->setUuid(row.key());
    parameter->setName(row.optionalText("parameterName"));
    parameter->setValue(row.real("value"));
    parameter->setFixed(row.boolean("fixed"));
    parameter->setLimited({row.boolean("limitedLeft"), row.boolean("limitedRight")});
    parameter->setLimits({row.real("limitsLeft"), row.real("limitsRight")});
    // A NULL leaves the new parameter's tie untouched; text that is no UUID sets an empty one.
    if (auto tied = row.optionalText("tiedToUUID")) parameter->setTiedToUUID(platform::UUID::fromString(*tied));
    parameter->setTieFactor(row.real("tieFactor"));
    parameter->setMaxStep(row.optionalReal("maxStep"));
    parameter->setMinStep(row.optionalReal("minStep"));
    parameter->setStep(row.optionalReal("step"));
    parameter->setRelStep(row.optionalReal("relStep"));
    // An unknown stored number falls back to the automatic side instead of failing the read.
    parameter->setSide(platform::enumFromRawValue<ParameterInfo::Side>(row.integer("side"))
                           .value_or(ParameterInfo::Side::oneSidedAutomatic));
    return parameter;
}

// No savepoint is opened here, so rows written before an early false stay unless the caller takes
// them back. Without stopOnFalse a failed update is passed over and the answer is still true.
bool ParameterInfoTable::save(const std::vector<Item>& parameters, bool stopOnFalse, Connection& connection) {
    for (const auto& parameter : parameters) {
        if (contains(parameter->uuid(), connection)) {
            if (!update(parameter, parameter->uuid(), connection) && stopOnFalse) return false;
        } else {
            insert(parameter, connection);
        }
    }
    return true;
}

} // namespace instruments
