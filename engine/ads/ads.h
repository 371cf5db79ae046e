// The ads SDK in one include: entry point, ad formats, networks and the ad configuration.
#pragma once
#include "engine/ads/ad_types.h"
#include "engine/ads/ads_config.h"
#include "engine/ads/app_open_ad.h"
#include "engine/ads/interstitial_ad.h"
#include "engine/ads/mobile_ads.h"
#include "engine/ads/rewarded_ad.h"
