#pragma once
// Registers the prank scenes with the component registry: AnimAdsTroll_1_Controller ..
// AnimAdsTroll_4_Controller, WomanTroll, ManAdsScript.
void registerPrankComponents();
