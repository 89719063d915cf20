#include "core/CuetrailProcessor.h"

#include <catch2/catch.hpp>

TEST_CASE ("A new processor holds no markers", "[store]")
{
    CuetrailProcessor processor;
    CHECK (processor.copyNotes().empty());
}
