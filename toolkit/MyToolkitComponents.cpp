/*
 * Makes the toolkit's component classes known to the shared type registry, so that a template can
 * ask for one by its string name. The physics and mesh registrations of the platform run first,
 * then each toolkit class is entered under a string equal to its class name.
 */
#include "toolkit/MyToolkitComponents.h"

#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/TypeRegistry.h"
#include "toolkit/MyAStarUnitTest.h"
#include "toolkit/MyCameraControllers.h"
#include "toolkit/MyCameraEffects.h"
#include "toolkit/MyFieldOfView.h"
#include "toolkit/MyReactionController.h"

void RegisterToolkitComponents() {
    platform::RegisterPhysicsComponents();
    platform::RegisterMeshComponents();
    auto& types = platform::ComponentTypes();
    // The string is the lookup key, separate from the C++ type: renaming a class does not change
    // it, and changing it breaks templates that use the old name.
    types.Ensure<MyAStarUnitTest>("MyAStarUnitTest");
    types.Ensure<MyFieldOfView>("MyFieldOfView");
    types.Ensure<MyClasses_FieldOfView_Script_CharacterController>("MyClasses_FieldOfView_Script_CharacterController");
    types.Ensure<MyReactionController>("MyReactionController");
    types.Ensure<MyCameraColorDriftGlitch>("MyCameraColorDriftGlitch");
    types.Ensure<MyCameraHorizontalShake>("MyCameraHorizontalShake");
    types.Ensure<MyCameraScanLineGlitch>("MyCameraScanLineGlitch");
    types.Ensure<MyCameraVerticalJump>("MyCameraVerticalJump");
    types.Ensure<MyCameraVertigo>("MyCameraVertigo");
    types.Ensure<MyCameraFollow2D>("MyCameraFollow2D");
    types.Ensure<MyCameraRotateAround>("MyCameraRotateAround");
    types.Ensure<MyShaderLiquidWobble>("MyShaderLiquidWobble");
}
