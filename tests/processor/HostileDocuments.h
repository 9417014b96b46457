#pragma once

#include <string>

namespace korvan::test
{
// Documents that crash JUCE 7.0.5's XML reader: each is otherwise a plausible state.

// A document type whose entity refers to itself: the reader expands it for ever.
inline std::string selfReferringEntityDocument()
{
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE Parameters [<!ENTITY e \"&xe;\">]>\n"
           "<Parameters presetName=\"&e;\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></Parameters>\n";
}

// Elements nested far deeper than a state ever is: the reader recurses once per level.
inline std::string deeplyNestedDocument()
{
    std::string text = "<?xml version=\"1.0\"?>\n<Parameters presetName=\"x\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\">";
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    return text;
}
} // namespace korvan::test
