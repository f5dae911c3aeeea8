// SPDX-License-Identifier: GPL-2.0-or-later
// Every file a program writes, under the faults that every system can put in its way: each run
// ends with a clear message in the same words everywhere, or does its work, and leaves nothing it
// did not mean to: the old file intact, no temporary or half-written file. Then every file a
// program reads, under the faults of reading.
#include <gtest/gtest.h>

#include "tests/faults/file_faults.h"

namespace {

using file_faults::Fault;
using file_faults::Input;
using file_faults::Output;
using file_faults::ReadFault;

class WriteFault : public testing::TestWithParam<std::tuple<Output, Fault>> {};

TEST_P(WriteFault, EndsCleanlyAndLeavesOnlyWhatItMeant) {
  file_faults::WriteUnderFault(std::get<0>(GetParam()), std::get<1>(GetParam()),
                               file_faults::RunDirectly);
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, WriteFault,
                         testing::Combine(testing::ValuesIn(file_faults::Outputs()),
                                          testing::ValuesIn(file_faults::CommonFaults())),
                         file_faults::ParamName());

class ReadFaultTable : public testing::TestWithParam<std::tuple<Input, ReadFault>> {};

TEST_P(ReadFaultTable, EndsWithAMessageAndMakesNothing) {
  file_faults::ReadUnderFault(std::get<0>(GetParam()), std::get<1>(GetParam()),
                              file_faults::ReadDirectly);
}

INSTANTIATE_TEST_SUITE_P(EveryInput, ReadFaultTable,
                         testing::Combine(testing::ValuesIn(file_faults::Inputs()),
                                          testing::ValuesIn(file_faults::CommonReadFaults())),
                         file_faults::ParamName());

}  // namespace
