#include "filters/dialogs/commands/ArtisticCommands.h"

void registerArtisticCommands()
{
    registerFilterCommandOf<CFilterEmboss, EmbossCommandTraits>();
    registerFilterCommandOf<CFilterDiffusion, DiffusionCommandTraits>();
    registerFilterCommandOf<CFilterOilpicture, OilpictureCommandTraits>();
    registerFilterCommandOf<CFilterScratch, ScratchCommandTraits>();
    registerFilterCommandOf<CFilterByLine, ByLineCommandTraits>();
    registerFilterCommandOf<CFilterBumpy, BumpyCommandTraits>();
    registerFilterCommandOf<CFilterWoodcut, WoodcutCommandTraits>();
    registerFilterCommandOf<CFilterWind, WindCommandTraits>();
    registerFilterCommandOf<CFilterThorn, ThornCommandTraits>();
    registerFilterCommandOf<CFilterWrinkles, WrinklesCommandTraits>();
    registerFilterCommandOf<CFilterLightAndShadow, LightAndShadowCommandTraits>();
    registerFilterCommandOf<CFilterLineGradation, LineGradationCommandTraits>();
}
