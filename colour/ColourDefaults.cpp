/*
 * Picks a default input space: a matching file rule first, then a role fitting the format, else
 * the default rule's space.
 */
#include "colour/ColourDefaults.h"

std::string DefaultInputSpace(const InputSpaceFacts& facts, bool exr) {
    if (facts.ruleMatched && !facts.ruleSpace.empty()) return facts.ruleSpace;
    if (exr) {
        if (!facts.sceneLinear.empty()) return facts.sceneLinear;
    } else {
        for (const std::string* space : {&facts.srgb, &facts.mattePaint, &facts.colorPicking})
            if (!space->empty()) return *space;
    }
    return facts.ruleSpace;
}
