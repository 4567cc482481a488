#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <string>

// The table follows the declaration order of the block's fields: field i of the table lies
// after field i - 1 in memory, and each name finds its own index.
TEST(ParameterTable, NamesTheBlockFieldsInDeclarationOrder) {
    SynthParams params;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        EXPECT_EQ(parameterIndex(parameterTable[i].name), i) << parameterTable[i].name;
        if (i > 0) {
            EXPECT_LT(reinterpret_cast<std::uintptr_t>(&parameterField(params, i - 1)),
                      reinterpret_cast<std::uintptr_t>(&parameterField(params, i)));
        }
    }
    EXPECT_EQ(&parameterField(params, 0), &params.oscAmp[0]);
    EXPECT_EQ(&parameterField(params, *parameterIndex("oscFreq2")), &params.oscFreq[1]);
    EXPECT_EQ(&parameterField(params, *parameterIndex("fmOscFreq1")), &params.fmOscFreq[0]);
    EXPECT_EQ(&parameterField(params, *parameterIndex("envTime6")), &params.envTime[4]);
    EXPECT_EQ(&parameterField(params, parameterCount - 1), &params.envMidLevel);
}

TEST(ParameterTable, RejectsUnknownNames) {
    for (const char* name : {"", "oscAmp", "oscAmp0", "oscAmp5", "envTime3", "envTime4", "envTime7",
                             "OSCAMP1", "gain"}) {
        EXPECT_FALSE(parameterIndex(name).has_value()) << name;
    }
}

struct EnvelopeName {
    const char* name;
    const char* label;
    std::size_t time;
};

// The envelope times carry the numbers of their sliders' labels and handlers (OnEnvTime1,
// OnEnvTime2, OnEnvTime34, OnEnvTime5, OnEnvTime6), not the index of the field they drive.
// Guards against the command line numbering them 1 to 5 while the window says 1, 2, 3,4, 5, 6.
TEST(ParameterTable, EnvelopeTimesAreNamedAfterTheirSliders) {
    SynthParams params;
    for (const auto& [name, label, time] : {EnvelopeName{"envTime1", "Env Time1 (A)", 0},
                                            EnvelopeName{"envTime2", "Env Time2 (H)", 1},
                                            EnvelopeName{"envTime34", "Env Time3,4 (D,A)", 2},
                                            EnvelopeName{"envTime5", "Env Time5 (H)", 3},
                                            EnvelopeName{"envTime6", "Env Time6 (R)", 4}}) {
        const auto index = parameterIndex(name);
        ASSERT_TRUE(index.has_value()) << name;
        EXPECT_EQ(parameterTable[*index].label, label) << name;
        EXPECT_EQ(&parameterField(params, *index), &params.envTime[time]) << name;
    }
}

// 50000 for the voice frequencies, 5 for the modulation frequencies, 0 elsewhere.
TEST(ParameterTable, StartUpValues) {
    SynthParams params;
    for (std::size_t i = 0; i < parameterCount; ++i)
        parameterField(params, i).store(-1.0f);
    applyStartupValues(params);
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const std::string name(parameterTable[i].name);
        float expected = 0.0f;
        if (name.starts_with("oscFreq")) expected = 50000.0f;
        if (name.starts_with("amOscFreq") || name.starts_with("fmOscFreq")) expected = 5.0f;
        EXPECT_EQ(parameterField(params, i).load(), expected) << name;
    }
}
