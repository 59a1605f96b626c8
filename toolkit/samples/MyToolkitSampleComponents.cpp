/*
 * Enters the demo, navigator and list item components in the shared type registry under their
 * class names, after the platform's mesh components.
 */
#include "toolkit/samples/MyToolkitSampleComponents.h"

#include "platform/Mesh.h"
#include "platform/TypeRegistry.h"
#include "toolkit/samples/MyClassesDemos.h"
#include "toolkit/samples/MyUGUISampleNavigator.h"
#include "toolkit/samples/MyUGUISampleListItems.h"

void RegisterToolkitSampleComponents() {
    platform::RegisterMeshComponents();
    auto& types = platform::ComponentTypes();
    // Each string must match the name a template uses for the component; it does not follow a
    // rename of the class by itself.
    types.Ensure<MyClasses_Dissolve_Script_Dissolve>("MyClasses_Dissolve_Script_Dissolve");
    types.Ensure<MyClasses_Electricity_Script_Rotate>("MyClasses_Electricity_Script_Rotate");
    types.Ensure<MyClasses_LiquidWobble_Script_Swing>("MyClasses_LiquidWobble_Script_Swing");
    types.Ensure<MyUGUISampleNavigator>("MyUGUISampleNavigator");
    types.Ensure<MyUGUISampleReusableListItemView>("MyUGUISampleReusableListItemView");
    types.Ensure<MyUGUISampleReusableListItemView2>("MyUGUISampleReusableListItemView2");
    types.Ensure<MyUGUISampleReusableListViewItem>("MyUGUISampleReusableListViewItem");
}
