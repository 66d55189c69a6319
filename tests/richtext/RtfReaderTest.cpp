#include "richtext/RtfReader.h"

#include "tests/richtext/DocumentDescription.h"

#include <gtest/gtest.h>
