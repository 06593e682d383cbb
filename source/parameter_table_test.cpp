/*
 * Holds kParameters and the resources together: each table row must be declared in the XVerdanta
 * description with the same name, value type, group and default, the description must declare no
 * more rows, and the shader's name string must read Verdanta. The resource folder is loaded once
 * and each helper looks up through it.
 */
#include "source/parameter_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <nlohmann/json.hpp>

#include "source/verdanta_ids.h"
#include "standin/resources/resource_folder.h"
#include "standin/testing/host_fixture.h"

namespace verdanta {
namespace {

// The module's resources as the host reads them: a label without its string fails here.
const standin::ResourceFolder& Resources() {
  // A function-local static, so the folder is loaded once, on first use, for all tests.
  static const standin::ResourceFolder folder =
      standin::ResourceFolder::Load(standin::VerdantaResources());
  return folder;
}

const standin::DescriptionResource& Description() {
  const standin::DescriptionResource* description = Resources().FindDescription("XVerdanta");
  // Throwing turns a missing description into a failed test instead of a null dereference.
  if (description == nullptr) throw std::runtime_error("res/ has no description XVerdanta");
  return *description;
}

int32_t GroupOf(int32_t id) {
  for (const standin::GroupResource& group : Description().groups) {
    for (const standin::ParameterResource& parameter : group.parameters) {
      if (parameter.id == id) return group.id;
    }
  }
  // 0 matches no group the table uses, so an undeclared id fails the group check.
  return 0;
}

// The default the description shows, as the table holds it; null for values Init makes.
nlohmann::json DefaultOf(const ParameterValue& value) {
  switch (value.type) {
    case DATA_TYPE_FLOAT:
      return value.number;
    case DATA_TYPE_INT32:
      return value.integer;
    case DATA_TYPE_COLOR:
      return {value.color.x, value.color.y, value.color.z};
    default:
      // Gradients, splines and buttons have no default in the table.
      return nullptr;
  }
}

TEST(ParameterTable, TheDescriptionDeclaresEachParameterAsTheTableDoes) {
  for (const Parameter& parameter : kParameters) {
    SCOPED_TRACE(parameter.name);
    const standin::ParameterResource* declared = Description().FindParameter(parameter.id);
    ASSERT_NE(nullptr, declared);
    EXPECT_EQ(parameter.name, declared->name);
    EXPECT_EQ(parameter.value.type, declared->valueType);
    EXPECT_EQ(parameter.group, GroupOf(parameter.id));
    EXPECT_EQ(DefaultOf(parameter.value), declared->defaultValue);
  }
  EXPECT_EQ(std::size(kParameters), Description().Parameters().size()) << "and nothing else";
}

TEST(ParameterTable, TheStringsNameTheShader) {
  const std::string* name = Resources().FindString(VERDANTA_NAME_STRING);
  ASSERT_NE(nullptr, name);
  EXPECT_EQ("Verdanta", *name);
}

}  // namespace
}  // namespace verdanta
