/*
 * Holds both parameter rows in a function-local static built on the first call, so all callers
 * share one constant array by reference.
 */
#include "fieldgen/field_profile.h"

namespace tarvel::fieldgen {

const std::array<FieldProfile, 2>& standardFields() {
    static const std::array<FieldProfile, 2> fields{{
        {"field_a", 1, 185.0, -3.0, 18.0, 11.0, 312.0, 16.0, 17.2, 0.16, 2022, 10, 5, -94.1432, 42.2171, 0.4},
        {"field_b", 2, 172.0, -1.8, 22.0, 13.0, 288.5, 16.0, 18.6, 0.20, 2023, 10, 12, -94.1175, 42.2312,
         2.1},
    }};
    return fields;
}

}  // namespace tarvel::fieldgen
